// Calls that ZQT appends to the log while a run lasts. The run prices the
// log as far as it reaches when it is opened; what an open-append-close
// writer adds from then until the rename lands in the replaced log, which
// the run still holds open. After the rename it is read from where the last look
// stopped and appended to the new log as it is (unpriced: the next run
// prices it), whole lines only, look after look until one finds nothing
// new after a short pause, and then synced. A writer that opened the old
// log before the rename and writes after the last look is beyond reach.
#pragma once

#include "annotator/access_log_reader.h"

// End when all went well; Cut when a signal is pending; or Error: of a
// read of the old log (its Result says why) or of a write of the new one
// (errno says why).
AccessLogReader::Status CarryOverAppendedCalls(AccessLogReader& log, const char* newLog);
