/*
 * Runs the real input code on program text held in memory and turns its results into values that
 * tests can compare. The constructor resets the global compile session and installs the fixture's
 * own library, handler and host objects, and the destructor takes them out again. Read drives a
 * whole compile's input and collects the lines, with Texts as a shorter form of it. Diagnostics
 * and Numbers then show the reports left in the global list.
 */
#include "tests/input/input_fixture.h"

#include "compcore/input/logical_line.h"
#include "support/session_reset.h"
#include "compcore/input/compile_job.h"

// Each text is mostly its own number, so a test can recognise a message without the real wording.
// The placeholders have to agree with the arguments of the report: 562 takes a string and a number
// and gives, for example, "562:],3".
std::map<int, std::string> InputCatalogue() {
  std::map<int, std::string> texts;
  for (int n : {427, 430, 463, 464, 465, 467, 534, 535, 536, 573, 665, 758, 2085, 2086, 2087, 2088, 2089, 2090, 2091,
                2092, 2094, 2095, 2109, 2110, 2128, 3008, 3043, 616, 9741, 9791})
    texts[n] = std::to_string(n) + ":";
  for (int n : {490, 491, 537, 2002, 2139, 9751}) texts[n] = std::to_string(n) + ":%s";
  for (int n : {533, 539, 750}) texts[n] = std::to_string(n) + ":%d";
  for (int n : {492, 2108}) texts[n] = std::to_string(n) + ":%c";
  texts[562] = "562:%s,%d";
  texts[739] = "ERROR";
  texts[743] = "%s|%s";
  texts[809] = "%s|%s";
  return texts;
}

InputTest::InputTest() : catalogue_(InputCatalogue()) {
  ResetCompileSession();
  libraries_.AddLibrary("lib/default.h", "");
  SetLibraryServices(&libraries_);
  SetDirectiveHandlers(&handlers_);
  SetCompileHost(&host_);
  gMainFileName = "prog.c";
}

// The input is ended while the services are still installed. The global pointers are then set to
// null, because the objects they point to are members that are destroyed with the fixture.
InputTest::~InputTest() {
  EndProgramInput();
  SetLibraryServices(nullptr);
  SetDirectiveHandlers(nullptr);
  SetCompileHost(nullptr);
  SetProgramText(nullptr);
  ResetCompileSession();
}

std::vector<ReadLine> InputTest::Read(const std::string& text) {
  program_ = std::make_unique<MemoryProgramText>(text);
  SetProgramText(program_.get());
  BeginInputCompile();
  std::vector<ReadLine> lines;
  // The program's end ends the input; the compiler then goes on with the
  // linked bodies, as this does.
  do {
    while (ReadCompilerLine()) lines.push_back({gSrcCursor, GetSourceLine(), GetSourceColumn()});
  } while (ContinueWithLinkedBodies());
  return lines;
}

std::vector<std::string> InputTest::Texts(const std::string& text) {
  std::vector<std::string> texts;
  for (const ReadLine& l : Read(text)) texts.push_back(l.text);
  return texts;
}

// Unlike Read, this consumes no lines: the test calls ReadCompilerLine itself and can look at the
// global state after each one. The linked bodies are not read either.
void InputTest::StartProgramOnly(const std::string& text) {
  program_ = std::make_unique<MemoryProgramText>(text);
  SetProgramText(program_.get());
  BeginInputCompile();
  gInputState.prologueStep = 1;
}

std::vector<Diag> InputTest::Diagnostics() const {
  std::vector<Diag> list;
  for (const sError* e = gDiagnostics.head; e != nullptr; e = e->next)
    list.push_back({e->number, e->kind, e->line, e->column, e->message, e->file != nullptr ? e->file : ""});
  return list;
}

std::vector<int> InputTest::Numbers() const {
  std::vector<int> numbers;
  for (const Diag& d : Diagnostics()) numbers.push_back(d.number);
  return numbers;
}
