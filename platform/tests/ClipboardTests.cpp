/*
 * Checks the clipboard functions against Qt's own clipboard: lines end in CR LF on the program's
 * side and in LF on Qt's, and while failure is switched on the operations throw instead of
 * answering.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QClipboard>

#include "platform/system/Clipboard.h"
#include "platform/system/Cp932.h"
#include "testsupport/TestSupport.h"

TEST(Clipboard, TextTravelsAsUnicodeWithLineFeedsAndComesBackAsTheSystemsText) {
  EnsureQtApp();
  SetClipboardText("予定\r\nmemo");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf16(u"予定\nmemo"));
  EXPECT_TRUE(ClipboardHasText());
  EXPECT_EQ(GetClipboardText(), "予定\r\nmemo");

  // Text of another program: LF alone becomes CR LF, CR LF stays.
  QGuiApplication::clipboard()->setText(QString::fromUtf16(u"a\nb\r\nc"));
  EXPECT_EQ(GetClipboardText(), "a\r\nb\r\nc");

  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(ClipboardHasText());
}

TEST(Clipboard, AnUnreachableClipboardRaisesOnEveryOperation) {
  EnsureQtApp();
  SetClipboardText("kept");
  SetClipboardFailing(true);
  EXPECT_THROW(ClipboardHasText(), EClipboardError);
  EXPECT_THROW(GetClipboardText(), EClipboardError);
  EXPECT_THROW(SetClipboardText("lost"), EClipboardError);
  // The switch outlasts the calls, so it goes off before the last read, which shows that the
  // refused write left the old text.
  SetClipboardFailing(false);
  EXPECT_EQ(GetClipboardText(), "kept");
}
