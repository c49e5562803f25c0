// Job control: SIGTSTP (Ctrl-Z, kill -TSTP) as a request to stop, SIGCONT
// as news that the process was continued. The handlers only record them;
// the console puts the terminal back before stopping and takes it again
// after, at its next chance.
#pragma once

// Installs handlers for SIGTSTP and SIGCONT, without SA_RESTART so a
// blocked wait returns early.
void InstallStopHandlers();

bool TakeStopRequest();  // true once after each SIGTSTP
bool TakeContinued();    // true once after each SIGCONT
bool StopOrContinuePending();

// Stops the process as SIGTSTP's own action would (nothing happens where
// the system discards that, in an orphaned process group); returns once it
// has been continued.
void StopProcess();
