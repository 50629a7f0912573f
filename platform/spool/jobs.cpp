// Jobs: documents, pages, writes, and the job records applications read and change.
//
// Rules kept here:
//   StartDocPrinterW takes DOC_INFO_1W and answers the job's number (0 on failure); a
//     handle has one document at a time (ERROR_INVALID_PRINTER_STATE); the datatype
//     (the document's, else the handle's default, else the printer's) must be RAW
//     (ERROR_INVALID_DATATYPE); pOutputFile takes the job instead of the port;
//   page, write and end calls need an open document (ERROR_SPL_NO_STARTDOC); a write
//     or end of a cancelled job answers ERROR_PRINT_CANCELLED; a write or end that met
//     a port failure answers it, and so does every later call of that document;
//   GetJobW and EnumJobsW answer levels 1 and 2 with the buffer rule of reply_buffer.h;
//     a job of another printer, or none, answers ERROR_INVALID_PARAMETER;
//   SetJobW levels 1 and 2 change the document name, status text, priority, position
//     (and at level 2 the notify name and times), all or nothing; its command pauses,
//     resumes or cancels the job (JOB_CONTROL_DELETE cancels too);
//   a job's device mode is the handle's default, else the user's own, else the
//     printer's.
#include <chrono>

#include "base/case_fold.h"
#include "spool/answers.h"
#include "spool/job_delivery.h"
#include "spool/ports.h"
#include "spool/printer_handles.h"
#include "spool/reply_buffer.h"
#include "spool/user_devmode.h"
#include "sysinfoapi.h"
#include "winbase.h"
#include "winspool.h"

using namespace zk::spool;

namespace {

constexpr DWORD kMinutesPerDay = 24 * 60;
constexpr char16_t kRawDatatype[] = u"RAW";

// What GetJobW reports of a job, copied under the queue's lock.
struct JobView {
  DWORD id, status, priority, position, startTime, untilTime, totalPages, pagesPrinted, size, seconds;
  std::u16string printer, machine, user, document, notifyName, datatype, printProcessor, parameters, driver,
      statusText;
  std::vector<BYTE> devMode;
  SYSTEMTIME submitted;
};

JobView ViewOf(const Job& job) {
  std::lock_guard lock(JobsLock());
  const auto elapsed = std::chrono::steady_clock::now() - job.started;
  return {job.id,
          job.status,
          job.priority,
          PositionLocked(job),
          job.startTime,
          job.untilTime,
          job.totalPages,
          job.pagesPrinted,
          job.size,
          static_cast<DWORD>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()),
          job.printer,
          job.machine,
          job.user,
          job.document,
          job.notifyName,
          job.datatype,
          job.printProcessor,
          job.parameters,
          job.driver,
          job.statusText,
          job.devMode,
          job.submitted};
}

void FillInfo1(ReplyLayout& layout, const JobView& job, JOB_INFO_1W& info) {
  info.JobId = job.id;
  info.pPrinterName = layout.Text(job.printer);
  info.pMachineName = layout.Text(job.machine);
  info.pUserName = layout.Text(job.user);
  info.pDocument = layout.Text(job.document);
  info.pDatatype = layout.Text(job.datatype);
  info.pStatus = job.statusText.empty() ? nullptr : layout.Text(job.statusText);
  info.Status = job.status;
  info.Priority = job.priority;
  info.Position = job.position;
  info.TotalPages = job.totalPages;
  info.PagesPrinted = job.pagesPrinted;
  info.Submitted = job.submitted;
}

void FillInfo2(ReplyLayout& layout, const JobView& job, JOB_INFO_2W& info) {
  info.JobId = job.id;
  info.pPrinterName = layout.Text(job.printer);
  info.pMachineName = layout.Text(job.machine);
  info.pUserName = layout.Text(job.user);
  info.pDocument = layout.Text(job.document);
  info.pNotifyName = layout.Text(job.notifyName);
  info.pDatatype = layout.Text(job.datatype);
  info.pPrintProcessor = layout.Text(job.printProcessor);
  info.pParameters = layout.Text(job.parameters);
  info.pDriverName = layout.Text(job.driver);
  info.pDevMode = job.devMode.empty() ? nullptr : static_cast<LPDEVMODEW>(layout.Block(job.devMode));
  info.pStatus = job.statusText.empty() ? nullptr : layout.Text(job.statusText);
  info.pSecurityDescriptor = nullptr;
  info.Status = job.status;
  info.Priority = job.priority;
  info.Position = job.position;
  info.StartTime = job.startTime;
  info.UntilTime = job.untilTime;
  info.TotalPages = job.totalPages;
  info.Size = job.size;
  info.Submitted = job.submitted;
  info.Time = job.seconds;
  info.PagesPrinted = job.pagesPrinted;
}

DWORD PackJobs(DWORD level, std::span<const JobView> jobs, LPBYTE buffer, DWORD size, LPDWORD needed) {
  switch (level) {
    case 1: return PackReply<JOB_INFO_1W>(jobs, FillInfo1, buffer, size, needed);
    case 2: return PackReply<JOB_INFO_2W>(jobs, FillInfo2, buffer, size, needed);
    default: return ERROR_INVALID_LEVEL;
  }
}

std::u16string ComputerName() {
  WCHAR name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  return GetComputerNameW(name, &size) ? u"\\\\" + std::u16string(name, size) : std::u16string();
}

std::u16string UserName() {
  WCHAR name[UNLEN + 1] = {};
  DWORD size = UNLEN + 1;
  return GetUserNameW(name, &size) && size > 0 ? std::u16string(name, size - 1) : std::u16string();
}

std::u16string TextOr(LPCWSTR text, std::u16string_view fallback) {
  return text && *text ? std::u16string(text) : std::u16string(fallback);
}

// The job of the document open on `printer`, which must be an open handle.
DWORD FindOpenDocument(HANDLE printer, JobPtr& job) {
  PrinterHandle handle;
  if (const DWORD status = FindHandle(printer, 0, handle); status != ERROR_SUCCESS) return status;
  job = FindDocument(printer);
  return job ? ERROR_SUCCESS : ERROR_SPL_NO_STARTDOC;
}

// A job of the handle's printer.
DWORD FindPrinterJob(HANDLE printer, DWORD id, JobPtr& job) {
  PrinterHandle handle;
  if (const DWORD status = FindHandle(printer, 0, handle); status != ERROR_SUCCESS) return status;
  job = FindJob(id);
  return job && zk::EqualNoCase(job->printer, handle.printer) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

DWORD StartDocument(HANDLE printer, const DOC_INFO_1W& doc, DWORD& id) {
  PrinterHandle handle;
  if (const DWORD status = FindHandle(printer, PRINTER_ACCESS_USE, handle); status != ERROR_SUCCESS) return status;
  PrinterRecord record;
  if (const DWORD status = ForHandle(LoadPrinter(handle.printer, record)); status != ERROR_SUCCESS) return status;
  auto job = std::make_shared<Job>();
  job->datatype = TextOr(doc.pDatatype, TextOr(handle.datatype.c_str(), record.datatype));
  if (!zk::EqualNoCase(job->datatype, kRawDatatype)) return ERROR_INVALID_DATATYPE;
  job->outputFile = TextOr(doc.pOutputFile, u"");
  job->port = record.port;
  // A port or output file that can never take the job fails here rather than at the
  // first byte; a connection that fails still fails at the first byte.
  const DWORD usable = job->outputFile.empty() ? CheckPortName(job->port) : CheckOutputFileName(job->outputFile);
  if (usable != ERROR_SUCCESS) return usable;
  if (!handle.devMode.empty()) {
    job->devMode = handle.devMode;
  } else if (const DWORD status = EffectiveDevMode(record, job->devMode); status != ERROR_SUCCESS) {
    return status;
  }
  job->printer = record.name;
  job->machine = ComputerName();
  job->user = UserName();
  job->printProcessor = record.printProcessor;
  job->parameters = record.parameters;
  job->driver = record.driver;
  job->document = TextOr(doc.pDocName, u"");
  job->priority = record.defaultPriority ? record.defaultPriority : DEF_PRIORITY;
  job->startTime = record.startTime;
  job->untilTime = record.untilTime;
  job->owner = printer;
  GetSystemTime(&job->submitted);
  job->started = std::chrono::steady_clock::now();
  id = AddJob(std::move(job));
  return id ? ERROR_SUCCESS : ERROR_INVALID_PRINTER_STATE;
}

// The settings of a caller's JOB_INFO_1W or JOB_INFO_2W, checked before any is applied.
struct JobChanges {
  LPCWSTR document = nullptr, statusText = nullptr, notifyName = nullptr;
  DWORD priority = 0, position = JOB_POSITION_UNSPECIFIED;
  bool times = false;
  DWORD startTime = 0, untilTime = 0;
};

DWORD ReadChanges(DWORD level, const BYTE* info, JobChanges& changes) {
  if (level == 1) {
    const auto& job = *reinterpret_cast<const JOB_INFO_1W*>(info);
    changes = {job.pDocument, job.pStatus, nullptr, job.Priority, job.Position};
  } else {
    const auto& job = *reinterpret_cast<const JOB_INFO_2W*>(info);
    changes = {job.pDocument, job.pStatus, job.pNotifyName, job.Priority, job.Position, true, job.StartTime,
               job.UntilTime};
  }
  if (changes.priority > MAX_PRIORITY) return ERROR_INVALID_PRIORITY;
  if (changes.startTime >= kMinutesPerDay || changes.untilTime >= kMinutesPerDay) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

DWORD ApplyChanges(const JobPtr& job, const JobChanges& changes) {
  std::lock_guard lock(JobsLock());
  if (changes.position != JOB_POSITION_UNSPECIFIED && !MoveJobLocked(job, changes.position))
    return ERROR_INVALID_PARAMETER;
  if (changes.document) job->document = changes.document;
  if (changes.statusText) job->statusText = changes.statusText;
  if (changes.notifyName) job->notifyName = changes.notifyName;
  if (changes.priority != NO_PRIORITY) job->priority = changes.priority;
  if (changes.times) {
    job->startTime = changes.startTime;
    job->untilTime = changes.untilTime;
  }
  return ERROR_SUCCESS;
}

DWORD RunCommand(const JobPtr& job, DWORD command) {
  switch (command) {
    case 0: return ERROR_SUCCESS;
    case JOB_CONTROL_PAUSE: PauseJob(*job); return ERROR_SUCCESS;
    case JOB_CONTROL_RESUME: {
      bool complete = false;
      const DWORD status = ResumeJob(*job, complete);
      if (complete) RemoveJob(job->id);
      return status;
    }
    case JOB_CONTROL_CANCEL:
    case JOB_CONTROL_DELETE: {
      bool ended = false;
      CancelJob(*job, ended);
      if (ended) RemoveJob(job->id);
      return ERROR_SUCCESS;
    }
    case JOB_CONTROL_RESTART:
    case JOB_CONTROL_SENT_TO_PRINTER:
    case JOB_CONTROL_LAST_PAGE_EJECTED: return ERROR_NOT_SUPPORTED;
    default: return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace

// StartDocPrinterW
DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  return zk::Guard(DWORD{0}, [&]() -> DWORD {
    if (Level != 1) return zk::Fail(ERROR_INVALID_LEVEL, DWORD{0});
    if (!pDocInfo) return zk::Fail(ERROR_INVALID_PARAMETER, DWORD{0});
    DWORD id = 0;
    const DWORD status = StartDocument(hPrinter, *reinterpret_cast<const DOC_INFO_1W*>(pDocInfo), id);
    return status == ERROR_SUCCESS ? id : zk::Fail(status, DWORD{0});
  });
}

// StartPagePrinter
BOOL WINAPI StartPagePrinter(HANDLE hPrinter) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    JobPtr job;
    if (const DWORD status = FindOpenDocument(hPrinter, job); status != ERROR_SUCCESS) return Answer(status);
    std::lock_guard lock(JobsLock());
    if (job->status & JOB_STATUS_DELETING) return zk::Fail(ERROR_PRINT_CANCELLED, FALSE);
    ++job->totalPages;
    return TRUE;
  });
}

// EndPagePrinter
BOOL WINAPI EndPagePrinter(HANDLE hPrinter) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    JobPtr job;
    if (const DWORD status = FindOpenDocument(hPrinter, job); status != ERROR_SUCCESS) return Answer(status);
    EndJobPage(*job);
    return TRUE;
  });
}

// WritePrinter
// *pcWritten is the whole buffer on success and 0 on failure: a job either has the
// bytes or has failed.
BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!pcWritten || (!pBuf && cbBuf)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    *pcWritten = 0;
    JobPtr job;
    if (const DWORD status = FindOpenDocument(hPrinter, job); status != ERROR_SUCCESS) return Answer(status);
    const std::span<const BYTE> bytes(static_cast<const BYTE*>(pBuf), cbBuf);
    if (const DWORD status = WriteJob(*job, bytes); status != ERROR_SUCCESS) return Answer(status);
    *pcWritten = cbBuf;
    return TRUE;
  });
}

// EndDocPrinter
// Succeeds only when the port has the whole job, or the job was paused and waits in
// the queue. The job is gone afterwards unless it waits.
BOOL WINAPI EndDocPrinter(HANDLE hPrinter) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    JobPtr job;
    if (const DWORD status = FindOpenDocument(hPrinter, job); status != ERROR_SUCCESS) return Answer(status);
    bool waiting = false;
    const DWORD status = EndJob(*job, waiting);
    if (!waiting) RemoveJob(job->id);
    return Answer(status);
  });
}

// AbortPrinter
// The job is dropped at its port and leaves the queue.
BOOL WINAPI AbortPrinter(HANDLE hPrinter) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    JobPtr job;
    if (const DWORD status = FindOpenDocument(hPrinter, job); status != ERROR_SUCCESS) return Answer(status);
    AbortDocument(hPrinter);
    return TRUE;
  });
}

// GetJobW
BOOL WINAPI GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!pcbNeeded) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    JobPtr job;
    if (const DWORD status = FindPrinterJob(hPrinter, JobId, job); status != ERROR_SUCCESS) return Answer(status);
    const JobView view = ViewOf(*job);
    return Answer(PackJobs(Level, std::span<const JobView>(&view, 1), pJob, cbBuf, pcbNeeded));
  });
}

// SetJobW
// Level 0 runs the command alone; levels 1 and 2 change the job first, then run it.
BOOL WINAPI SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    JobPtr job;
    if (const DWORD status = FindPrinterJob(hPrinter, JobId, job); status != ERROR_SUCCESS) return Answer(status);
    if (Level > 2) return zk::Fail(ERROR_INVALID_LEVEL, FALSE);
    if (Level != 0) {
      if (!pJob) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
      JobChanges changes;
      if (const DWORD status = ReadChanges(Level, pJob, changes); status != ERROR_SUCCESS) return Answer(status);
      if (const DWORD status = ApplyChanges(job, changes); status != ERROR_SUCCESS) return Answer(status);
    }
    return Answer(RunCommand(job, Command));
  });
}

// EnumJobsW
// NoJobs jobs of the printer from the FirstJob-th (counting from 0), in queue order.
BOOL WINAPI EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf,
                      LPDWORD pcbNeeded, LPDWORD pcReturned) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!pcbNeeded || !pcReturned) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    *pcReturned = 0;
    PrinterHandle handle;
    if (const DWORD status = FindHandle(hPrinter, 0, handle); status != ERROR_SUCCESS) return Answer(status);
    const std::vector<JobPtr> jobs = JobsOf(handle.printer);
    std::vector<JobView> views;
    for (size_t i = FirstJob; i < jobs.size() && views.size() < NoJobs; ++i) views.push_back(ViewOf(*jobs[i]));
    if (const DWORD status = PackJobs(Level, views, pJob, cbBuf, pcbNeeded); status != ERROR_SUCCESS)
      return Answer(status);
    *pcReturned = static_cast<DWORD>(views.size());
    return TRUE;
  });
}
