// A started editor on a ScriptedPlatform, for the dispatcher and panel tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/editor.h"
#include "app/resources.h"
#include "app/scripted_platform.h"

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor = std::make_unique<Editor>(platform);
    editor->Create();
  }

  // A left click (press and release) at a client point with no other button held.
  void Click(float x, float y, int32_t button = ButtonLeft) {
    editor->MouseDown(button, x, y);
    editor->MouseUp(button, x, y, 0);
  }

  // Inserts a primitive through its command, as its popup choice does.
  void Insert(int32_t commandId) { editor->Command(commandId); }

  Editor& E() { return *editor; }

  ScriptedPlatform platform;
  std::unique_ptr<Editor> editor;
};
