// The spooler's jobs: a document started on a printer handle is a job from
// StartDocPrinterW until its last byte has reached the port, or it failed or was
// cancelled. Jobs are numbered per spooler and kept in one queue, in submission order
// unless moved; a job's position is its place among the jobs of its printer.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "spool/held_bytes.h"
#include "winspool.h"
#include "zk/spool.h"

namespace zk::spool {

struct Job {
  // Fixed when the document starts.
  DWORD id = 0;
  std::u16string printer, machine, user, datatype, printProcessor, parameters, driver;
  std::u16string port;        // the printer's port when the document started
  std::u16string outputFile;  // takes the job instead of the port when not empty
  std::vector<BYTE> devMode;
  SYSTEMTIME submitted{};
  std::chrono::steady_clock::time_point started;

  // Guarded by JobsLock().
  HANDLE owner = nullptr;  // the handle whose document this is; null once the document ended
  std::u16string document, notifyName, statusText;
  DWORD status = JOB_STATUS_SPOOLING;
  DWORD priority = DEF_PRIORITY;
  DWORD startTime = 0, untilTime = 0;
  DWORD totalPages = 0, pagesEnded = 0, pagesPrinted = 0;
  DWORD size = 0;  // bytes the application wrote

  // The way to the port, guarded by `delivery`. A thread that needs both locks takes
  // `delivery` first, so that a blocked send never holds up the queue.
  std::mutex delivery;
  std::unique_ptr<PortWriter> writer;  // opened at the first byte
  HeldBytes held;                      // bytes written while the job was paused
  DWORD failure = ERROR_SUCCESS;       // the first failure; nothing more is sent once set
};
using JobPtr = std::shared_ptr<Job>;

std::mutex& JobsLock();

// The functions below take JobsLock() themselves.

// Numbers the job and puts it at the end of the queue; answers its number, or 0 when
// its owner has a document open already.
DWORD AddJob(JobPtr job);
// Null when there is no such job.
JobPtr FindJob(DWORD id);
// The job of the document open on `owner`; null when none is open.
JobPtr FindDocument(HANDLE owner);
void RemoveJob(DWORD id);
// The jobs of `printer` in queue order.
std::vector<JobPtr> JobsOf(std::u16string_view printer);
DWORD CountJobs(std::u16string_view printer);

// With JobsLock() held: moves `job` to `position` (1-based) among its printer's jobs;
// false when there is no such position.
bool MoveJobLocked(const JobPtr& job, DWORD position);
// With JobsLock() held: the job's 1-based place among its printer's jobs.
DWORD PositionLocked(const Job& job);

}  // namespace zk::spool
