/*
 * Moves a job's bytes from the application to its port writer, always under the job's `delivery`
 * mutex. WriteJob either appends to the held file while paused, or first flushes the held bytes
 * with SendHeld and then sends the new ones. EndJob and ResumeJob flush the held bytes and call
 * Complete to have the writer finish. Fail and Drop abandon the writer and clear the held bytes;
 * Fail also records job.failure, which every later write, end or resume answers at once. No
 * function here waits for `delivery` while holding JobsLock.
 */
#include "spool/job_delivery.h"

#include <limits>

#include "base/guard.h"
#include "spool/ports.h"

namespace zk::spool {
namespace {

// Held bytes go out in blocks of this size.
constexpr size_t kHeldBlock = 64 * 1024;

// Per thread, so LastJobFailure reports only the failure met on the calling thread.
thread_local std::u16string tLastFailure;

const std::u16string& Destination(const Job& job) { return job.outputFile.empty() ? job.port : job.outputFile; }

// Records the job's first failure and drops what the port has of it. With `delivery`
// held.
DWORD Fail(Job& job, const PortStatus& status) {
  if (job.writer) job.writer->Abandon();
  job.writer.reset();
  job.held.Clear();
  job.failure = status.error;
  const std::u16string line = Destination(job) + u": " + status.message;
  tLastFailure = line;
  std::lock_guard lock(JobsLock());
  job.status = (job.status & ~DWORD{JOB_STATUS_PRINTING}) | JOB_STATUS_ERROR;
  job.statusText = line;
  return status.error;
}

DWORD OpenWriter(Job& job) {
  if (job.writer) return ERROR_SUCCESS;
  const PortStatus opened =
      job.outputFile.empty() ? OpenPort(job.port, job.writer) : OpenOutputFile(job.outputFile, job.writer);
  if (opened.error != ERROR_SUCCESS) return Fail(job, opened);
  if (!job.writer) return Fail(job, {ERROR_UNKNOWN_PORT, u"the port did not open"});
  std::lock_guard lock(JobsLock());
  job.status |= JOB_STATUS_PRINTING;
  return ERROR_SUCCESS;
}

// With `delivery` held. A port that takes nothing would be offered the same bytes
// forever; that is a failure of the port.
DWORD Send(Job& job, std::span<const BYTE> bytes) {
  if (bytes.empty()) return ERROR_SUCCESS;
  if (const DWORD status = OpenWriter(job); status != ERROR_SUCCESS) return status;
  while (!bytes.empty()) {
    size_t sent = 0;
    PortStatus status = job.writer->Write(bytes, sent);
    // A count above the span's size would take subspan out of range, so it fails like a port that
    // took nothing.
    if (status.error == ERROR_SUCCESS && (sent == 0 || sent > bytes.size()))
      status = {ERROR_WRITE_FAULT, u"the port took no bytes"};
    if (status.error != ERROR_SUCCESS) return Fail(job, status);
    bytes = bytes.subspan(sent);
  }
  return ERROR_SUCCESS;
}

// Sends what was held while paused, a block at a time; the pages ended so far are
// then printed.
DWORD SendHeld(Job& job) {
  // An empty held file allocates no block, and the loop does not run.
  std::vector<BYTE> block(job.held.empty() ? 0 : kHeldBlock);
  for (std::uint64_t at = 0; at < job.held.size();) {
    size_t got = 0;
    if (const PortStatus read = job.held.Read(at, block, got); read.error != ERROR_SUCCESS) return Fail(job, read);
    if (const DWORD status = Send(job, std::span<const BYTE>(block.data(), got)); status != ERROR_SUCCESS)
      return status;
    at += got;
  }
  // Reached only when every block was sent; on failure Fail has already cleared the held bytes.
  job.held.Clear();
  std::lock_guard lock(JobsLock());
  // Pages that ended while the job was paused count as printed only now: pagesEnded 3 and
  // pagesPrinted 1 become 3 and 3.
  job.pagesPrinted = job.pagesEnded;
  return ERROR_SUCCESS;
}

// The document has ended and everything is sent: the port finishes the job. An output
// file is made even for a job without bytes.
DWORD Complete(Job& job) {
  if (!job.outputFile.empty())
    if (const DWORD status = OpenWriter(job); status != ERROR_SUCCESS) return status;
  // No writer means no byte was ever sent to a port, so the job ends without Finish.
  if (!job.writer) return ERROR_SUCCESS;
  const PortStatus finished = job.writer->Finish();
  if (finished.error != ERROR_SUCCESS) return Fail(job, finished);
  job.writer.reset();
  std::lock_guard lock(JobsLock());
  job.status = (job.status & ~DWORD{JOB_STATUS_PRINTING}) | JOB_STATUS_PRINTED;
  return ERROR_SUCCESS;
}

void Drop(Job& job) {
  if (job.writer) job.writer->Abandon();
  job.writer.reset();
  job.held.Clear();
}

}  // namespace

DWORD WriteJob(Job& job, std::span<const BYTE> bytes) {
  std::lock_guard delivery(job.delivery);
  // A failed job answers its first error on every later write without touching the port.
  if (job.failure != ERROR_SUCCESS) return job.failure;
  bool paused;
  {
    std::lock_guard lock(JobsLock());
    if (job.status & JOB_STATUS_DELETING) return ERROR_PRINT_CANCELLED;
    paused = job.status & JOB_STATUS_PAUSED;
  }
  if (paused) {
    if (const PortStatus held = job.held.Append(bytes); held.error != ERROR_SUCCESS) return Fail(job, held);
  } else {
    // Held bytes go first so the port receives data in the order it was written; with nothing
    // held, SendHeld does nothing.
    if (const DWORD status = SendHeld(job); status != ERROR_SUCCESS) return status;
    if (const DWORD status = Send(job, bytes); status != ERROR_SUCCESS) return status;
  }
  std::lock_guard lock(JobsLock());
  // JOB_INFO_2W.Size is 32 bits; a larger job reports the largest size.
  const DWORD room = std::numeric_limits<DWORD>::max() - job.size;
  // With size 4294967290, room is 5, so a write of 100 bytes adds 5 and the size stays at the
  // DWORD maximum.
  job.size += bytes.size() < room ? static_cast<DWORD>(bytes.size()) : room;
  return ERROR_SUCCESS;
}

void EndJobPage(Job& job) {
  std::lock_guard delivery(job.delivery);
  std::lock_guard lock(JobsLock());
  ++job.pagesEnded;
  // While bytes are held or after a failure, the page stays unprinted; SendHeld brings
  // pagesPrinted up later.
  if (job.held.empty() && job.failure == ERROR_SUCCESS) job.pagesPrinted = job.pagesEnded;
}

DWORD EndJob(Job& job, bool& waiting) {
  waiting = false;
  std::lock_guard delivery(job.delivery);
  bool cancelled, paused;
  {
    std::lock_guard lock(JobsLock());
    // A null owner marks the document as ended; ResumeJob and CancelJob read it to decide whether
    // the job leaves the queue.
    job.owner = nullptr;
    job.status &= ~DWORD{JOB_STATUS_SPOOLING};
    cancelled = job.status & JOB_STATUS_DELETING;
    paused = job.status & JOB_STATUS_PAUSED;
  }
  if (cancelled) {
    Drop(job);
    return ERROR_PRINT_CANCELLED;
  }
  if (job.failure != ERROR_SUCCESS) return job.failure;
  // The job keeps its held bytes and any open writer; ResumeJob sends them and completes it.
  if (paused) {
    waiting = true;
    return ERROR_SUCCESS;
  }
  if (const DWORD status = SendHeld(job); status != ERROR_SUCCESS) return status;
  return Complete(job);
}

void PauseJob(Job& job) {
  std::lock_guard lock(JobsLock());
  job.status |= JOB_STATUS_PAUSED;
}

DWORD ResumeJob(Job& job, bool& complete) {
  complete = false;
  std::lock_guard delivery(job.delivery);
  bool ended;
  {
    std::lock_guard lock(JobsLock());
    if (!(job.status & JOB_STATUS_PAUSED)) return ERROR_SUCCESS;
    job.status &= ~DWORD{JOB_STATUS_PAUSED};
    // A cancelled job is only unpaused; CancelJob drops its bytes.
    if (job.status & JOB_STATUS_DELETING) return ERROR_SUCCESS;
    ended = job.owner == nullptr;
  }
  // Set before the failure check, so the caller still removes a job that had ended and failed.
  complete = ended;
  if (job.failure != ERROR_SUCCESS) return job.failure;
  if (const DWORD status = SendHeld(job); status != ERROR_SUCCESS) return status;
  return ended ? Complete(job) : ERROR_SUCCESS;
}

void CancelJob(Job& job, bool& ended) {
  {
    std::lock_guard lock(JobsLock());
    // Set before waiting for `delivery`, so any write or end that is queued behind a running send
    // sees the cancel and stops.
    job.status |= JOB_STATUS_DELETING;
  }
  std::lock_guard delivery(job.delivery);
  Drop(job);
  std::lock_guard lock(JobsLock());
  ended = job.owner == nullptr;
}

void AbortDocument(HANDLE owner) {
  const JobPtr job = FindDocument(owner);
  if (!job) return;
  bool ended = false;
  CancelJob(*job, ended);
  {
    std::lock_guard lock(JobsLock());
    job->owner = nullptr;
  }
  // Removed whether or not the document had ended, since its owner was cleared just above.
  RemoveJob(job->id);
}

}  // namespace zk::spool

namespace zk {

std::u16string LastJobFailure() {
  return Guard(std::u16string(), [] { return spool::tLastFailure; });
}

}  // namespace zk
