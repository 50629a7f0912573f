// Ports: where a job's bytes go. The forms of a port name are listed in zk/spool.h;
// each form has a writer (PortWriter) opened for one job at its first byte.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "zk/spool.h"

namespace zk::spool {

// ERROR_UNKNOWN_PORT when `port` is none of the forms; the error of the path when a
// file port's path is refused.
DWORD CheckPortName(std::u16string_view port);

// ERROR_SUCCESS when `path` can name an output file; the error of the path otherwise.
DWORD CheckOutputFileName(std::u16string_view path);

// Opens the printer's port for one job.
PortStatus OpenPort(std::u16string_view port, std::unique_ptr<PortWriter>& writer);
// Opens the file a job is redirected to (DOC_INFO_1W.pOutputFile): the job replaces the
// file when it finishes, and leaves it untouched when it fails.
PortStatus OpenOutputFile(std::u16string_view path, std::unique_ptr<PortWriter>& writer);

// The writers of each form.
PortStatus OpenFilePort(const std::string& hostPath, std::unique_ptr<PortWriter>& writer);
PortStatus OpenReplacingFile(const std::string& hostPath, std::unique_ptr<PortWriter>& writer);
PortStatus OpenTcpPort(const std::string& host, const std::string& service, std::unique_ptr<PortWriter>& writer);

// The opener of a registered port kind whose prefix starts `port`; null when none.
PortOpener FindPortKind(std::u16string_view port);

}  // namespace zk::spool
