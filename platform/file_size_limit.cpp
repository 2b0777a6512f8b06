/*
 * Ignores SIGXFSZ process-wide; programs started through exec inherit this.
 */
#include "platform/file_size_limit.h"

#include <csignal>

void TakeFileSizeLimitAsFailedWrite() { std::signal(SIGXFSZ, SIG_IGN); }
