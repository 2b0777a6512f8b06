// Compiles language message files into the source of a resource module and a
// header that names every message number.
//
// A message file holds one text a line:  NUMBER <tab> NAME <tab> ARGUMENTS <tab> TEXT
// NAME is the constant the code uses for the number (kMsg and a capital, then
// letters and digits); every number has one name and every name one number.
// ARGUMENTS lists the printf conversions the callers pass, comma-separated
// ("s,d", "*s" for "%.*s", "-" for none); the text must use exactly those.
// TEXT takes the escapes \n \t \a \\ and \".  Lines starting with '#' and
// blank lines are ignored.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Failure {
  std::string what;
};

std::string Unescape(const std::string& raw, const std::string& where) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == raw.size()) throw Failure{where + ": text ends in a backslash"};
    switch (raw[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'a': out += '\a'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      default: throw Failure{where + ": unknown escape \\" + raw[i]};
    }
  }
  return out;
}

// The conversions of a printf format, in order, as "length+letter" with a
// leading '*' for each star (width or precision) that takes an argument.
std::vector<std::string> Conversions(const std::string& text, const std::string& where) {
  std::vector<std::string> list;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    ++i;
    if (i < text.size() && text[i] == '%') continue;
    std::string token;
    while (i < text.size() && std::string("-+ #0").find(text[i]) != std::string::npos) ++i;
    if (i < text.size() && text[i] == '*') { token += '*'; ++i; }
    while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '.') {
      ++i;
      if (i < text.size() && text[i] == '*') { token += '*'; ++i; }
      while (i < text.size() && isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
    while (i < text.size() && std::string("hlLzjt").find(text[i]) != std::string::npos) token += text[i++];
    if (i >= text.size() || std::string("diouxXcspeEfgG").find(text[i]) == std::string::npos)
      throw Failure{where + ": malformed conversion in text"};
    token += text[i];
    list.push_back(token);
  }
  return list;
}

std::vector<std::string> SplitSignature(const std::string& sig) {
  std::vector<std::string> list;
  if (sig == "-") return list;
  std::stringstream in(sig);
  std::string item;
  while (std::getline(in, item, ',')) list.push_back(item);
  return list;
}

std::string CLiteral(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

struct Message {
  std::string name;
  std::string text;
};

struct Catalogue {
  std::map<int, Message> byNumber;
  std::map<std::string, int> byName;
};

bool IsMessageName(const std::string& name) {
  if (name.size() < 5 || name.compare(0, 4, "kMsg") != 0 || !isupper(static_cast<unsigned char>(name[4])))
    return false;
  for (unsigned char c : name)
    if (!isalnum(c)) return false;
  return true;
}

void ReadFile(const std::string& path, Catalogue& catalogue) {
  std::ifstream in(path);
  if (!in) throw Failure{path + ": cannot open"};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::string where = path + ":" + std::to_string(number);
    size_t tab1 = line.find('\t');
    size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    size_t tab3 = tab2 == std::string::npos ? tab2 : line.find('\t', tab2 + 1);
    if (tab3 == std::string::npos) throw Failure{where + ": expected NUMBER<tab>NAME<tab>ARGUMENTS<tab>TEXT"};
    int id = 0;
    try {
      size_t used = 0;
      id = std::stoi(line.substr(0, tab1), &used);
      if (used != tab1 || id < 0) throw Failure{};
    } catch (...) {
      throw Failure{where + ": bad number"};
    }
    std::string name = line.substr(tab1 + 1, tab2 - tab1 - 1);
    if (!IsMessageName(name)) throw Failure{where + ": bad name '" + name + "'"};
    std::string text = Unescape(line.substr(tab3 + 1), where);
    if (Conversions(text, where) != SplitSignature(line.substr(tab2 + 1, tab3 - tab2 - 1)))
      throw Failure{where + ": the text's conversions differ from its argument list"};
    if (!catalogue.byNumber.emplace(id, Message{name, text}).second)
      throw Failure{where + ": number " + std::to_string(id) + " given twice"};
    auto [named, fresh] = catalogue.byName.emplace(name, id);
    if (!fresh)
      throw Failure{where + ": name " + name + " given to " + std::to_string(named->second) + " and " +
                    std::to_string(id)};
  }
}

// The texts as one block of zero-ended strings and a table of offsets into it:
// the module holds no pointer for the loader to relocate.
std::string TextsSource(const Catalogue& catalogue) {
  std::ostringstream out;
  out << "// Generated by vekresgen. Do not edit.\n"
         "#include \"platform/module_abi.h\"\n\n"
         "namespace {\nconst char kBlock[] =\n";
  std::size_t offset = 0;
  std::ostringstream table;
  for (const auto& [id, message] : catalogue.byNumber) {
    out << "    " << CLiteral(message.text) << " \"\\0\"\n";
    table << "  {" << id << ", " << offset << "u},\n";
    offset += message.text.size() + 1;
  }
  if (catalogue.byNumber.empty()) {
    out << "    \"\"\n";
    table << "  {0, 0u},\n";
  }
  out << "    ;\nconst VekResourceText kTexts[] = {\n"
      << table.str() << "};\n}  // namespace\n\n"
         "extern \"C\" __attribute__((visibility(\"default\"))) const VekResourceText* "
         "vek_resource_texts(std::size_t* count, const char** block) {\n"
         "  *count = "
      << catalogue.byNumber.size() << ";\n  *block = kBlock;\n  return kTexts;\n}\n";
  return out.str();
}

std::string NamesHeader(const Catalogue& catalogue) {
  std::ostringstream out;
  out << "// Generated by vekresgen from the message files. Do not edit.\n"
         "// The name of every numbered text of the language modules.\n"
         "#pragma once\n\n";
  for (const auto& [id, message] : catalogue.byNumber)
    out << "inline constexpr int " << message.name << " = " << id << ";\n";
  return out.str();
}

// Writes the file unless it already holds the content, so that the code that
// includes the names is not rebuilt when only texts change.
bool WriteIfChanged(const std::string& path, const std::string& content) {
  {
    std::ifstream old(path, std::ios::binary);
    std::ostringstream held;
    held << old.rdbuf();
    if (old && held.str() == content) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: vekresgen TEXTS.cpp NAMES.h FILE.msg...\n";
    return 2;
  }
  Catalogue catalogue;
  try {
    for (int i = 3; i < argc; ++i) ReadFile(argv[i], catalogue);
  } catch (const Failure& f) {
    std::cerr << "vekresgen: " << f.what << "\n";
    return 1;
  }
  if (!WriteIfChanged(argv[1], TextsSource(catalogue)) || !WriteIfChanged(argv[2], NamesHeader(catalogue))) {
    std::cerr << "vekresgen: cannot write the output\n";
    return 1;
  }
  return 0;
}
