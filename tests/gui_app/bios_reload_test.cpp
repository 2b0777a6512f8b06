#include "gui/app/bios_reload.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* name;
  BiosReloadFacts facts;
  bool tagEqual;
  bool tagRead;
  bool reload;
};

// Each fact alone against the case where everything allows a keep; the tag
// is read only when nothing before it forces the reload and the link is
// serial.
TEST(BiosReload, EachFactInItsOrder) {
  const BiosReloadFacts keep{};
  auto with = [&](auto set) {
    BiosReloadFacts f = keep;
    set(f);
    return f;
  };
  const Case cases[] = {
      {"nothing changed, tag equal", keep, true, true, false},
      {"nothing changed, tag differs", keep, false, true, true},
      {"rebuild pending", with([](auto& f) { f.rebuildPending = true; }), true, false, true},
      {"BIOS source newer", with([](auto& f) { f.biosSourceChanged = true; }), true, false, true},
      {"libraries changed", with([](auto& f) { f.librariesChanged = true; }), true, false, true},
      {"signature changed", with([](auto& f) { f.signatureChanged = true; }), true, false, true},
      {"BIOS editor modified", with([](auto& f) { f.biosEditorModified = true; }), true, true, true},
      {"another port", with([](auto& f) { f.portChanged = true; }), true, false, true},
      {"TCP", with([](auto& f) { f.tcp = true; }), true, false, true},
  };
  for (const Case& c : cases) {
    int reads = 0;
    const BiosReloadDecision d = DecideBiosReload(c.facts, [&] {
      ++reads;
      return c.tagEqual;
    });
    EXPECT_EQ(d.tagRead, c.tagRead) << c.name;
    EXPECT_EQ(reads, c.tagRead ? 1 : 0) << c.name;
    EXPECT_EQ(d.reload, c.reload) << c.name;
  }
}

}  // namespace
