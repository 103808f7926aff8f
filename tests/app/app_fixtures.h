// A started editor on a ScriptedPlatform, for the dispatcher and panel tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/editor.h"
#include "app/resources.h"
#include "app/scripted_platform.h"
#include "render/draw.h"

// The whole client area as the window shows it: ShownPanel left of the viewport, the
// ViewportBitmap in it.
inline Image ClientPicture(const Editor& e) {
  Image picture(ClientWidth, ClientHeight);
  Blit(picture, 0, 0, e.ShownPanel, 0, 0, PanelWidth, ClientHeight);
  Blit(picture, ViewportLeft, ViewportTop, e.View.ViewportBitmap, 0, 0, e.View.ViewportWidth,
       e.View.ViewportHeight);
  return picture;
}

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
