/*
 * Keeps every job in one vector behind JobsLock, in the order added unless MoveJobLocked reorders
 * them. Each function takes the lock itself, except the Locked ones, which expect the caller to
 * hold it. Lookups return shared pointers, so a job erased from the vector stays alive for callers
 * still holding one. Printer names compare without case, and positions count only the jobs whose
 * printer matches that way.
 */
#include "spool/job_queue.h"

#include <algorithm>

#include "base/case_fold.h"

namespace zk::spool {
namespace {

struct Queue {
  DWORD lastId = 0;
  std::vector<JobPtr> jobs;
};

// Guarded by JobsLock().
Queue& TheQueue() {
  static Queue queue;
  return queue;
}

bool SamePrinter(const Job& job, std::u16string_view printer) { return EqualNoCase(job.printer, printer); }

}  // namespace

std::mutex& JobsLock() {
  static std::mutex lock;
  return lock;
}

DWORD AddJob(JobPtr job) {
  std::lock_guard lock(JobsLock());
  Queue& queue = TheQueue();
  for (const JobPtr& other : queue.jobs)
    if (other->owner == job->owner) return 0;
  // Numbers are never reused while the spooler runs, and never 0, which means none.
  if (++queue.lastId == 0) ++queue.lastId;
  job->id = queue.lastId;
  queue.jobs.push_back(std::move(job));
  return queue.lastId;
}

JobPtr FindJob(DWORD id) {
  std::lock_guard lock(JobsLock());
  for (const JobPtr& job : TheQueue().jobs)
    if (job->id == id) return job;
  return nullptr;
}

JobPtr FindDocument(HANDLE owner) {
  std::lock_guard lock(JobsLock());
  for (const JobPtr& job : TheQueue().jobs)
    if (job->owner == owner) return job;
  return nullptr;
}

void RemoveJob(DWORD id) {
  std::lock_guard lock(JobsLock());
  std::erase_if(TheQueue().jobs, [&](const JobPtr& job) { return job->id == id; });
}

std::vector<JobPtr> JobsOf(std::u16string_view printer) {
  std::lock_guard lock(JobsLock());
  std::vector<JobPtr> found;
  for (const JobPtr& job : TheQueue().jobs)
    if (SamePrinter(*job, printer)) found.push_back(job);
  return found;
}

DWORD CountJobs(std::u16string_view printer) { return static_cast<DWORD>(JobsOf(printer).size()); }

DWORD PositionLocked(const Job& job) {
  DWORD position = 0;
  for (const JobPtr& other : TheQueue().jobs) {
    if (SamePrinter(*other, job.printer)) ++position;
    if (other.get() == &job) return position;
  }
  // 0 when the job is no longer in the queue.
  return 0;
}

bool MoveJobLocked(const JobPtr& job, DWORD position) {
  std::vector<JobPtr>& jobs = TheQueue().jobs;
  const auto count = std::count_if(jobs.begin(), jobs.end(), [&](const JobPtr& j) { return SamePrinter(*j, job->printer); });
  if (position < 1 || position > static_cast<DWORD>(count)) return false;
  // The bound above counted the job itself; after erasing it, positions are counted among the
  // other jobs.
  std::erase(jobs, job);
  // Insert before the job now at `position`, or after the printer's last job.
  DWORD seen = 0;
  auto at = jobs.end();
  for (auto it = jobs.begin(); it != jobs.end(); ++it) {
    if (!SamePrinter(**it, job->printer)) continue;
    if (++seen == position) {
      at = it;
      break;
    }
    // Remembers the slot after the last matching job seen, so the highest position puts the job
    // after its printer's last job. For example, moving A among A, B, C to position 3 erases A,
    // sees B and C, and inserts after C.
    at = it + 1;
  }
  jobs.insert(at, job);
  return true;
}

}  // namespace zk::spool
