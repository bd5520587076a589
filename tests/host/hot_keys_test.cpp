// The components' hot keys: the manager's text forms, the dialog's rules,
// registration, what a press runs, and the components' order by dragging.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "base/text.h"
#include "framework/system_codes.h"
#include "main/triggers/hkey_form.h"

namespace {

constexpr fw::HotKey Key(char key, uint8_t modifiers) { return {static_cast<uint16_t>(key), modifiers}; }

class HotKeyText : public ::testing::Test {
 protected:
  headless::Application app;
  fw::HotKeyManager manager{app};
};

TEST_F(HotKeyText, ParseTakesModifierNamesInAnyCaseAndTheLayoutsKeyNames) {
  struct Case {
    const char* text;
    fw::HotKey expected;  // key 0: not a combination
  } cases[] = {
      {"Ctrl+Alt+P", Key('P', fw::kModCtrl | fw::kModAlt)},
      {"alt+ctrl+p", Key('P', fw::kModCtrl | fw::kModAlt)},
      {" ctrl +  shift + 7 ", Key('7', fw::kModCtrl | fw::kModShift)},
      {"WIN+CTRL+K", Key('K', fw::kModCtrl | fw::kModWin)},
      {"Ctrl++Q", Key('Q', fw::kModCtrl)},  // empty pieces dropped
      {"Q", Key('Q', 0)},
      {"ctrl+f5", {0x74, fw::kModCtrl}},
      {"Shift+page down", {0x22, fw::kModShift}},
      {"Ctrl+F24", {0x87, fw::kModCtrl}},
      {"Ctrl+F25", {}},
      {"Q+Ctrl", {}},
      {"Ctrl+Q+Q", {}},
      {"Ctrl+Win", {}},
      {"alt+CTRL", {}},  // a modifier is never the key
      {"CTRL+", {}},
      {"+", {}},
      {"", {}},
      {"Ctrl+Й", {}},
      {"Control+Q", {}},
      {"Ctrl+NoSuchKey", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fw::HotKey parsed = manager.ParseHotKey(c.text);
    EXPECT_EQ(parsed.key, c.expected.key);
    EXPECT_EQ(parsed.modifiers, c.expected.modifiers);
  }
  EXPECT_FALSE(manager.ParseHotKey("Ctrl+" + std::string(495, 'Q')));
}

TEST_F(HotKeyText, FormatListsModifiersInTheManagersOrderAndParsesBack) {
  EXPECT_EQ(manager.FormatHotKey(Key('K', fw::kModWin | fw::kModAlt | fw::kModShift | fw::kModCtrl)),
            "Ctrl+Shift+Alt+Win+K");
  EXPECT_EQ(manager.FormatHotKey({0x2E, fw::kModAlt}), "Alt+Delete");
  std::vector<uint16_t> keys;
  // Not the modifiers, and not a key whose name holds the separator ("Num +"):
  // no text names that one, and the dialog refuses the number pad anyway.
  for (uint16_t k = 8; k <= 255; ++k) {
    const std::string name = app.KeyName(k);
    if (!name.empty() && name.find('+') == std::string::npos && !(k >= 0x10 && k <= 0x12) && !(k >= 0xA0 && k <= 0xA5))
      keys.push_back(k);
  }
  ASSERT_GT(keys.size(), 80u);
  for (uint16_t key : keys) {
    for (uint8_t modifiers = 0; modifiers < 16; ++modifiers) {
      const fw::HotKey h{key, modifiers};
      const std::string text = manager.FormatHotKey(h);
      SCOPED_TRACE(text);
      EXPECT_EQ(manager.ParseHotKey(text), h);
      EXPECT_EQ(manager.ParseHotKey(base::AsciiUpper(text)), h);
    }
  }
}

TEST_F(HotKeyText, RegisteredKeysAreHeldUntilClearedAndReportTheirIndex) {
  app.hotKeysOfOthers.push_back(Key('T', fw::kModCtrl | fw::kModAlt));
  std::vector<std::pair<fw::HotKey, int>> pressed;
  manager.OnHotKeyPressed = [&](fw::HotKey h, int index) { pressed.push_back({h, index}); };
  EXPECT_EQ(manager.Register(Key('R', fw::kModCtrl)), 0);
  EXPECT_EQ(manager.Register(Key('T', fw::kModCtrl | fw::kModAlt)), -1) << "another program holds it";
  EXPECT_EQ(manager.Register(Key('R', fw::kModCtrl)), -1) << "held already";
  EXPECT_EQ(manager.Register(Key('S', fw::kModAlt)), 1);
  EXPECT_FALSE(manager.IsHotKeyFree(Key('R', fw::kModCtrl)));
  EXPECT_TRUE(app.PressHotKey(Key('S', fw::kModAlt)));
  ASSERT_EQ(pressed.size(), 1u);
  EXPECT_EQ(pressed[0].second, 1);
  manager.ClearAll();
  EXPECT_TRUE(manager.IsHotKeyFree(Key('R', fw::kModCtrl)));
  EXPECT_FALSE(app.PressHotKey(Key('S', fw::kModAlt)));
  EXPECT_TRUE(app.hotKeysHeld.empty());
}

// ---- the dialog and the components page

class ComponentHotKeys : public ::testing::Test, public AppFixture {
 protected:
  TMainForm& Open() {
    Ini("[View]\r\nWhatsNew=No\r\n");
    TMainForm& f = StartAndSettle();
    f.ShowOptionsWindow();
    return f;
  }
  fw::TreeNode& Component(const std::string& name) {
    for (fw::TreeNode* node : form->ComponentTree.Items().Flat())
      if (node->Text.compare(0, name.size(), name) == 0) return *node;
    throw std::runtime_error("no component " + name);
  }
  // Selects the component, presses Задать, types the text and presses the
  // dialog's Задать. What the dialog showed is kept.
  struct Seen {
    std::string operation, fieldAtOpen, fieldAfter;
    bool okEnabledAtOpen = true;
    bool closedByApply = false;
  };
  Seen Bind(const std::string& component, const std::string& typed) {
    form->ComponentTree.ClickFromUser(&Component(component));
    Seen seen;
    app.onModal = [&](fw::Form& dialog) {
      auto& edit = static_cast<fw::Edit&>(*Find(dialog, "HotkeyEdit"));
      seen.operation = Find(dialog, "OperLabel")->Caption();
      seen.fieldAtOpen = edit.Text();
      seen.okEnabledAtOpen = Find(dialog, "OkBtn")->Enabled();
      edit.ChangeFromUser(typed);
      static_cast<fw::Button&>(*Find(dialog, "OkBtn")).Click();
      app.ProcessMessages();
      seen.closedByApply = !dialog.ModalRunning();
      seen.fieldAfter = edit.Text();
    };
    form->SetKeyBtn.Click();
    app.onModal = nullptr;
    return seen;
  }
};

TEST_F(ComponentHotKeys, TypedCombinationsAgainstTheRules) {
  const std::string oneKey = "Нельзя использовать комбинацию из одной клавиши. Смотри пример.";
  const std::string twoPlus = "Ошибка. Используется 2 знака \"+\" подряд.";
  const std::string three = "Ошибка. Нельзя использовать CTRL,ALT и SHIFT в одной комбинации.";
  auto cannot = [](const std::string& t) { return "\"" + t + "\" - нельзя использовать такую комбинацию. Смотри пример."; };
  struct Case {
    std::string typed;
    std::string stored;  // empty: refused with the box
    std::string box;
    fw::MsgKind kind = fw::MsgKind::Warning;
  } cases[] = {
      {"alt+ctrl+p", "CTRL+ALT+P", ""},
      {"SHIFT+CTRL+Q", "CTRL+SHIFT+Q", ""},
      {"ALT+SHIFT+Q", "SHIFT+ALT+Q", ""},
      {"WIN+CTRL+K", "CTRL+WIN+K", ""},  // Win in the manager's order, or it never fires
      {"win+alt+shift+k", "SHIFT+ALT+WIN+K", ""},
      {"ctrl + f7", "CTRL+F7", ""},
      {"Ctrl+Ctrl+Z", "CTRL+Z", ""},
      {"shift+page up", "SHIFT+PAGE UP", ""},
      {"Q", "", oneKey},
      {"F5", "", oneKey},
      {"+F", "", oneKey},
      {"+", "", oneKey},
      {"CTRL++Q", "", twoPlus},
      {"Ctrl+Alt+Shift+Q", "", three},
      {"shift+ctrl+alt+q", "", three},
      {"CTRL+SHIFT+ALT+WIN+Q", "", three},
      {"Ctrl + Alt + Shift + Q", "", three},
      {"Win+Shift+Ctrl+Alt+Q", "", three},
      {"Ctrl+Num 1", "", cannot("Ctrl+Num 1")},
      {"Q+Ctrl", "", cannot("Q+Ctrl")},
      {"Ctrl+Q+Q", "", cannot("Ctrl+Q+Q")},
      {"CTRL+", "", cannot("CTRL+")},
      {"alt+ctrl", "", cannot("alt+ctrl")},
      {"Ctrl+Й", "", cannot("Ctrl+Й")},
      {"Ctrl+F25", "", cannot("Ctrl+F25")},
      {"Ctrl+" + std::string(495, 'Q'), "", cannot("Ctrl+" + std::string(495, 'Q'))},
      {"ctrl+alt+t", "", "Комбинация \"Ctrl+Alt+T\" уже зарегестрирована в системе, используйте другую комбинацию.",
       fw::MsgKind::Information},
  };
  app.hotKeysOfOthers.push_back(Key('T', fw::kModCtrl | fw::kModAlt));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 40));
    TMainForm& f = Open();
    Component("Принтеры").Data1 = "CTRL+P";
    Component("Принтеры").Text = "Принтеры (CTRL+P)";
    dialogs.shown.clear();
    Seen seen = Bind("Принтеры", c.typed);
    EXPECT_EQ(seen.operation, "Принтеры");
    EXPECT_EQ(seen.fieldAtOpen, "CTRL+P");
    EXPECT_FALSE(seen.okEnabledAtOpen);
    fw::TreeNode& node = Component("Принтеры");
    if (c.stored.empty()) {
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].text, c.box);
      EXPECT_EQ(dialogs.shown[0].kind, c.kind);
      EXPECT_FALSE(seen.closedByApply) << "the dialog stays open for a correction";
      EXPECT_EQ(node.Text, "Принтеры (CTRL+P)");
      EXPECT_EQ(node.Data1, "CTRL+P");
    } else {
      EXPECT_TRUE(dialogs.shown.empty());
      EXPECT_TRUE(seen.closedByApply);
      EXPECT_EQ(seen.fieldAfter, c.stored);
      EXPECT_EQ(node.Text, "Принтеры (" + c.stored + ")");
      EXPECT_EQ(node.Data1, c.stored);
      // What is stored is what a press of it is looked up by.
      const fw::HotKey h = f.HKeyMan.ParseHotKey(c.stored);
      ASSERT_TRUE(app.PressHotKey(h));
      EXPECT_EQ(os.startedPrograms.back().commandLine, "control.exe printers");
    }
    // The old binding stays registered after a refusal; only one is held.
    ASSERT_EQ(app.hotKeysHeld.size(), 1u);
    EXPECT_EQ(f.HKeyMan.FormatHotKey(app.hotKeysHeld[0].hotKey), c.stored.empty() ? "Ctrl+P" : f.HKeyMan.FormatHotKey(f.HKeyMan.ParseHotKey(c.stored)));
    form.reset();
    os.startedPrograms.clear();
  }
}

TEST_F(ComponentHotKeys, APressRunsTheComponentWhateverTheWindowTheLauncherOrTheTick) {
  TMainForm& f = Open();
  Bind("Выполнить", "alt+ctrl+r");
  Bind("Выключить", "ctrl+alt+s");
  EXPECT_EQ(Component("Выполнить").Text, "Выполнить (CTRL+ALT+R)");
  EXPECT_FALSE(Component("Выполнить").Checked) << "unticked: not in the menu, yet its keys work";
  const size_t rebuiltCaptions = f.ProgMenu.Items.Count();
  ASSERT_TRUE(app.PressHotKey(Key('R', fw::kModCtrl | fw::kModAlt)));
  ASSERT_EQ(os.runDialogs.size(), 1u);
  f.Form.Hide();
  f.EnableMenuItem->Click();  // switched off
  ASSERT_TRUE(app.PressHotKey(Key('R', fw::kModCtrl | fw::kModAlt)));
  EXPECT_EQ(os.runDialogs.size(), 2u);
  EXPECT_EQ(f.ProgMenu.Items.Count(), static_cast<int>(rebuiltCaptions));
  // No Run dialog on this system: nothing is reported for a hot key.
  os.runDialogAvailable = false;
  dialogs.shown.clear();
  ASSERT_TRUE(app.PressHotKey(Key('R', fw::kModCtrl | fw::kModAlt)));
  EXPECT_TRUE(dialogs.shown.empty());
  // Shutting down asks programs to close instead of forcing them.
  ASSERT_TRUE(app.PressHotKey(Key('S', fw::kModCtrl | fw::kModAlt)));
  ASSERT_EQ(os.exitCalls.size(), 1u);
  EXPECT_EQ(os.exitCalls[0].flags, fw::kEwxPowerOff | fw::kEwxForceIfHung);
  EXPECT_FALSE(os.exitCalls[0].flags & fw::kEwxForce);
}

TEST_F(ComponentHotKeys, ComputerComponentsExitAsTheMenuDoes) {
  struct Case {
    const char* component;
    uint32_t flags;
  } cases[] = {{"Выключить", fw::kEwxPowerOff | fw::kEwxForceIfHung},
               {"Перезагрузить", fw::kEwxReboot | fw::kEwxForceIfHung},
               {"Завершить сеанс", fw::kEwxLogoff | fw::kEwxForceIfHung}};
  TMainForm& f = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    os.exitCalls.clear();
    Bind(c.component, "ctrl+alt+x");
    ASSERT_TRUE(app.PressHotKey(Key('X', fw::kModCtrl | fw::kModAlt)));
    ASSERT_EQ(os.exitCalls.size(), 1u);
    EXPECT_EQ(os.exitCalls[0].flags, c.flags);
    f.ComponentTree.ClickFromUser(&Component(c.component));
    f.RemKeyBtn.Click();
  }
}

// Wine's layout names Ctrl "Control", a German one "Strg": the kept text is
// the same everywhere, and texts kept elsewhere still run their component.
TEST_F(ComponentHotKeys, KeptTextsDoNotDependOnTheLayoutsModifierNames) {
  app.keyNames = {{0x11, "Control"}, {0x12, "Alt"}, {0x22, "Next"}};
  TMainForm& f = Open();
  Bind("Выполнить", "alt+control+r");
  EXPECT_EQ(Component("Выполнить").Text, "Выполнить (CTRL+ALT+R)");
  Bind("Принтеры", "ctrl+shift+next");
  EXPECT_EQ(Component("Принтеры").Data1, "CTRL+SHIFT+NEXT");
  Component("Корзина").Data1 = "CONTROL+WIN+B";
  f.RegisterComponentHotKeys();
  ASSERT_TRUE(app.PressHotKey(Key('R', fw::kModCtrl | fw::kModAlt)));
  EXPECT_EQ(os.runDialogs.size(), 1u);
  ASSERT_TRUE(app.PressHotKey({0x22, fw::kModCtrl | fw::kModShift}));
  EXPECT_EQ(os.startedPrograms.back().commandLine, "control.exe printers");
  ASSERT_TRUE(app.PressHotKey(Key('B', fw::kModCtrl | fw::kModWin)));
  EXPECT_EQ(os.executedFolders.size(), 1u) << "the Recycle Bin";
}

TEST_F(ComponentHotKeys, ASecondComponentCannotTakeAHeldCombination) {
  Open();
  Bind("Выполнить", "ctrl+alt+r");
  dialogs.shown.clear();
  Seen seen = Bind("Корзина", "CTRL+ALT+R");
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text,
            "Комбинация \"Ctrl+Alt+R\" уже зарегестрирована в системе, используйте другую комбинацию.");
  EXPECT_FALSE(seen.closedByApply);
  EXPECT_EQ(Component("Корзина").Text, "Корзина");
  EXPECT_EQ(Component("Выполнить").Data1, "CTRL+ALT+R");
}

TEST_F(ComponentHotKeys, SetOnNothingOrAGroupOpensNoDialog) {
  TMainForm& f = Open();
  f.SetKeyBtn.Click();
  EXPECT_TRUE(app.modalCaptions.empty());
  EXPECT_TRUE(dialogs.shown.empty());
  for (const char* group : {"Windows", "Компьютер"}) {
    f.ComponentTree.ClickFromUser(&Component(group));
    f.SetKeyBtn.Click();
  }
  EXPECT_TRUE(app.modalCaptions.empty());
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[0].text, "Выберите операцию в группе \"Windows\" или \"Компьютер\".");
  EXPECT_EQ(dialogs.shown[0].kind, fw::MsgKind::Information);
  Bind("Система", "ctrl+q");
  EXPECT_EQ(app.modalCaptions, std::vector<std::string>{" Задать горячие клавиши"});
  EXPECT_EQ(f.HKeyForm, nullptr) << "the dialog is gone once closed";
}

TEST_F(ComponentHotKeys, CancelLeavesTheComponentAndItsKey) {
  TMainForm& f = Open();
  Bind("Система", "ctrl+q");
  f.ComponentTree.ClickFromUser(&Component("Система"));
  app.onModal = [&](fw::Form& dialog) {
    static_cast<fw::Edit&>(*Find(dialog, "HotkeyEdit")).ChangeFromUser("ctrl+w");
    static_cast<fw::Button&>(*Find(dialog, "CancelBtn")).Click();
  };
  f.SetKeyBtn.Click();
  EXPECT_EQ(Component("Система").Data1, "CTRL+Q");
  EXPECT_TRUE(app.PressHotKey(Key('Q', fw::kModCtrl)));
}

TEST_F(ComponentHotKeys, RemovingFreesTheKeyAtOnceAndNeverTouchesAGroup) {
  TMainForm& f = Open();
  Bind("Поиск файлов", "ctrl+shift+f");
  EXPECT_FALSE(f.RemKeyBtn.Enabled());
  f.ComponentTree.ClickFromUser(&Component("Поиск файлов"));
  EXPECT_TRUE(f.RemKeyBtn.Enabled());
  f.ComponentTree.ClickFromUser(&Component("Корзина"));
  EXPECT_FALSE(f.RemKeyBtn.Enabled());
  f.ComponentTree.ClickFromUser(&Component("Поиск файлов"));
  // The keyboard moves to a group root; the button is still enabled.
  f.ComponentTree.SelectFromUser(&Component("Компьютер"));
  f.RemKeyBtn.Click();
  EXPECT_EQ(Component("Компьютер").Data1, "comp") << "the group's marker is kept";
  EXPECT_FALSE(f.HKeyMan.IsHotKeyFree(Key('F', fw::kModCtrl | fw::kModShift)));
  f.ComponentTree.SelectFromUser(&Component("Поиск файлов"));
  f.RemKeyBtn.Click();
  EXPECT_EQ(Component("Поиск файлов").Text, "Поиск файлов");
  EXPECT_EQ(Component("Поиск файлов").Data1, "");
  EXPECT_TRUE(f.HKeyMan.IsHotKeyFree(Key('F', fw::kModCtrl | fw::kModShift)));
  EXPECT_FALSE(app.PressHotKey(Key('F', fw::kModCtrl | fw::kModShift)));
}

TEST_F(ComponentHotKeys, KeysAreRegisteredByTheDeferredStepAfterARestart) {
  TMainForm& f = Open();
  Bind("Свернуть все окна", "ctrl+alt+m");
  f.OKBtn.Click();
  form.reset();
  EXPECT_TRUE(app.hotKeysHeld.empty()) << "the manager lets go at exit";
  Start();
  EXPECT_TRUE(app.hotKeysHeld.empty()) << "not before the deferred step";
  app.Advance(1800 + 300 + 2300 + 50);
  EXPECT_EQ(Component("Свернуть все окна").Text, "Свернуть все окна (CTRL+ALT+M)");
  ASSERT_TRUE(app.PressHotKey(Key('M', fw::kModCtrl | fw::kModAlt)));
  EXPECT_EQ(os.CalledExports().back(), "MinimWin");
  // Another program took a stored combination meanwhile: skipped, text kept.
  form.reset();
  app.hotKeysOfOthers.push_back(Key('M', fw::kModCtrl | fw::kModAlt));
  StartAndSettle();
  EXPECT_TRUE(app.hotKeysHeld.empty());
  EXPECT_EQ(Component("Свернуть все окна").Data1, "CTRL+ALT+M");
}

TEST_F(ComponentHotKeys, ComponentsMoveOnlyWithinTheirGroup) {
  const std::string acrossGroups = "ОШИБКА! Можно перемещать компоненты только в своей группе.";
  struct Case {
    const char* moved;
    const char* target;  // nullptr: empty space
    bool fromTheTree;
    const char* box;
    std::vector<std::string> windowsOrder;  // empty: unchanged
  } cases[] = {
      {"Корзина", "Панель управления", true, nullptr,
       {"Корзина", "Панель управления", "Установка и удаление программ", "Система", "Принтеры",
        "Сетевые подключения", "Выполнить", "Свернуть все окна", "Поиск файлов"}},
      {"Панель управления", "Выполнить", true, nullptr,
       {"Установка и удаление программ", "Система", "Принтеры", "Сетевые подключения", "Панель управления",
        "Выполнить", "Свернуть все окна", "Поиск файлов", "Корзина"}},
      {"Корзина", "Выключить", true, "", {}},
      {"Система", "Система", true, nullptr, {}},
      {"Система", "Windows", true, nullptr, {}},
      {"Система", nullptr, true, nullptr, {}},
      {"Windows", "Система", true, nullptr, {}},
      {"Система", "Принтеры", false, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.moved) + " -> " + (c.target ? c.target : "<empty>"));
    TMainForm& f = Open();
    std::vector<std::string> before;
    for (int i = 0; i < Component("Windows").Count(); ++i) before.push_back(Component("Windows").Item(i).Text);
    f.ComponentTree.SelectFromUser(&Component(c.moved));
    dialogs.shown.clear();
    f.ComponentTree.DragDropFromUser(c.fromTheTree ? &f.ComponentTree : static_cast<fw::Control*>(&f.LinksTree),
                                     c.target ? &Component(c.target) : nullptr);
    std::vector<std::string> after;
    for (int i = 0; i < Component("Windows").Count(); ++i) after.push_back(Component("Windows").Item(i).Text);
    EXPECT_EQ(after, c.windowsOrder.empty() ? before : c.windowsOrder);
    ASSERT_EQ(dialogs.shown.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(dialogs.shown[0].text, acrossGroups);
    }
    form.reset();
  }
}

}  // namespace
