#pragma once
// A load the game cannot go on without failed (its start-up, its layouts, its main menu): the
// loader says what failed, naming the file, and the program that runs the game ends its run
// at once with that message, instead of waiting for a screen that will never come.
//
// Threads: any; the first report is kept until it is taken. The record is a part of the
// process context (MakeFatalLoadFailurePart, which the program calls with the engine's
// services); after the engine's end a report is only logged.

#include <string>

namespace zo {

class ProcessContext;

void MakeFatalLoadFailurePart(ProcessContext& context);

// Logs what failed (an error line) and keeps the first report; nothing once the program has
// begun to end (IThread::IsStopping), which cuts loads short.
void ReportFatalLoadFailure(const std::string& what);
// The first report not yet taken; empty when there is none.
std::string TakeFatalLoadFailure();

} // namespace zo
