// Delivering a job to its port: bytes go out as the application writes them, except
// while the job is paused, when they are held until it resumes. The first failure ends
// the delivery: the port drops what it can, the job keeps the error and a one-line
// message (its status text, and LastJobFailure on the thread that met it).
//
//   document open, running   bytes sent at once
//   document open, paused    bytes held; resume sends them
//   document ended, running  the port finishes: success only when every byte arrived
//   document ended, paused   the job waits in the queue; resume sends and finishes it
//   cancelled                the port drops the job; later writes answer
//                            ERROR_PRINT_CANCELLED
#pragma once

#include <span>

#include "spool/job_queue.h"

namespace zk::spool {

// WritePrinter.
DWORD WriteJob(Job& job, std::span<const BYTE> bytes);
// EndPagePrinter: the page counts as printed once its bytes are sent.
void EndJobPage(Job& job);
// EndDocPrinter: the document ends; `waiting` tells that the job was paused and stays
// in the queue until it is resumed or cancelled.
DWORD EndJob(Job& job, bool& waiting);
void PauseJob(Job& job);
// Sends what was held; `complete` tells that the document had ended and the job is now
// finished, successfully or not.
DWORD ResumeJob(Job& job, bool& complete);
// Drops the job at its port; `ended` tells that its document had ended already.
void CancelJob(Job& job, bool& ended);
// AbortPrinter, and ClosePrinter with a document open: the document's job is
// cancelled and leaves the queue. Nothing happens when none is open.
void AbortDocument(HANDLE owner);

}  // namespace zk::spool
