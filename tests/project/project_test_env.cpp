/*
 * Sets up and tears down the surroundings of a project test and holds the factory project text
 * that start-up's files are compared with. The fakes are handed to the project code and the UI by
 * address, so project calls belong within the environment's lifetime. The settings store is not
 * among the seams; a test passes it to start-up itself.
 */
#include "tests/project/project_test_env.h"

#include "compcore/project/project_live_options.h"
#include "support/session_reset.h"

ProjectTestEnv::ProjectTestEnv()
    : texts_(std::map<int, std::string>{{1201, "Read-only project"},
                                        {1202, "%s is read-only. Make it writable?"},
                                        {1203, "Could not write %s."},
                                        {1204, "Could not read %s."},
                                        {1205, "%s, kept as %s,"},
                                        {2136, "Project defines"},
                                        {2138, "Error at \"%s\". Correct it?"},
                                        {5000, "Error"}}) {
  // The reset comes before the seams and the UI are installed, so it cannot undo them.
  ResetCompileSession();
  SetProjectSeams({&macros, &compiler, &link, &shell});
  SetUi(&ui);
}

// The body runs before the members are destroyed, so the fakes and the message texts still exist
// during the reset.
ProjectTestEnv::~ProjectTestEnv() { ResetCompileSession(); }

// Sets the two paths only and creates no file; a test that needs the projects on disk must write
// them.
void ProjectTestEnv::SetSpecialPaths() {
  gFactoryProjectPath = Path("factory.vkp");
  gDefaultProjectPath = Path("default.vkp");
}

// Tests compare this byte for byte with the files written, so section order, key order, empty
// values and number style (0x0101 beside 2000) all count. The extern declaration in the header is
// what gives this const array external linkage.
const char kFactoryProjectText[] =
    "[COMM]\n"
    "port=1\n"
    "coldload baud=2400\n"
    "pilot baud=57600\n"
    "bios baud=115200\n"
    "stop bits=2\n"
    "use TCP=0\n"
    "TCP Port=4244\n"
    "TCP Name=\n"
    "Net Address=\n"
    "Serial Response Timeout=100\n"
    "Ethernet Response Timeout=8000\n"
    "Serial Retry Count=10\n"
    "Ethernet Retry Count=0\n"
    "Serial Poll Interval=3000\n"
    "Ethernet Poll Interval=30000\n"
    "Verify DSR=1\n"
    "Use USB to Serial Converter=0\n"
    "USB to Serial Delay=2000\n"
    "Debug Tag RAM Offset=0x1002\n"
    "[Compiler Options]\n"
    "Max Errors Shown=10\n"
    "Max Warnings Shown=10\n"
    "All Serious None=A\n"
    "RTC Indices=1\n"
    "RTC Pointers=1\n"
    "Optimize For Size=0\n"
    "Prototypes=1\n"
    "Demotion=1\n"
    "Pointers=1\n"
    "In RAM=0\n"
    "Restrict Watch Expressions=0\n"
    "[Debug Options]\n"
    "Enable Breakpoints=1\n"
    "Enable Instruction Level Single Step=1\n"
    "Enable Watch Expressions=1\n"
    "Max Breakpoints=32\n"
    "Max Watch Expressions=8\n"
    "[Include RST 28]\n"
    "Include RST=1\n"
    "[Include BIOS]\n"
    "Include BIOS=1\n"
    "[Targetless Compile]\n"
    "Board ID=0x0101\n"
    "CPU ID=2000\n"
    "Crystal Speed MHz=29.4912\n"
    "RAM Size KBytes=128\n"
    "Flash Size KBytes=256\n"
    "Description=29MHz Brevik, 128k SRAM, 256k Flash\n"
    "[Output File]\n"
    "Auto open STDIO=1\n"
    "Append=0\n"
    "Log STDIO=0\n"
    "Output File Name=VK.OUT\n"
    "[Quillon Files]\n"
    "Use Lib File=0\n"
    "Use BIOS File=0\n"
    "LIB File=\n"
    "BIOS File=\n"
    "Cold Loader File=bios\\coldload.bin\n"
    "Pilot BIOS File=bios\\pilot.bin\n"
    "[DEFINES]\n"
    "Defines=\n";
