// What `vekstage load` and `vekstage debug` share before the link opens.
#pragma once

#include <optional>
#include <string>

#include "session/board_load_setup.h"
#include "session/program_load.h"

// HOST or HOST:PORT (the port 1 to 65535, 4244 when not given); an IPv6
// address alone or as [ADDRESS]:PORT.
bool ParseTcpTarget(const std::string& text, TcpSettings* tcp);

// Says why a pass-phrase file gives no pass phrase (unreadable, or a blank
// first line) on standard error; the status to end with.
int ReportPassPhraseFile(const std::string& path, PassPhraseFile status);

// Prepares the load (session/board_load_setup.h): kStageOk, or the status to
// end with (the reason on standard error).
int PrepareStageLoad(const char* command, BoardLoadSetup& setup, const std::optional<std::string>& passFile,
                     const std::optional<std::string>& coldLoader, const std::optional<std::string>& pilotBios,
                     ProgramLoadSettings* settings);
