// The tray icon over Qt's system tray icon.
#include "platform/controls/TrayIcons.h"

#include <QBitmap>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "platform/controls/Controls.h"
#include "platform/system/Cp932.h"
#include "platform/painting/Graphics.h"

namespace {

QIcon IconOf(TBitmap* Bitmap) {
  // No bitmap or an empty one gives a null icon.
  if (!Bitmap || Bitmap->Empty()) return {};
  const QImage& image = Bitmap->Image();
  QPixmap pixmap = QPixmap::fromImage(image);
  if (Bitmap->Transparent) {
    const QColor key(GetRValue(Bitmap->TransparentColor), GetGValue(Bitmap->TransparentColor),
                     GetBValue(Bitmap->TransparentColor));
    // Pixels of exactly the key colour become see-through; a shade one step off stays visible.
    pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
  }
  return QIcon(pixmap);
}

}  // namespace

TTrayIcon::TTrayIcon() : FIcon(std::make_unique<QSystemTrayIcon>()) {
  QObject::connect(FIcon.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason Reason) {
    switch (Reason) {
      case QSystemTrayIcon::Trigger: Activate(taClick); break;
      case QSystemTrayIcon::DoubleClick: Activate(taDoubleClick); break;
      case QSystemTrayIcon::Context: Activate(taContext); break;
      // Other reasons, such as a middle click, are not reported.
      default: break;
    }
  });
}

TTrayIcon::~TTrayIcon() { Delete(); }

void TTrayIcon::SetIcon(TBitmap* Icon) {
  // Only the pointer is kept and Add reads it later, so the bitmap must still exist then. An icon
  // already added changes at once.
  FPicture = Icon;
  if (FAdded) FIcon->setIcon(IconOf(Icon));
}

void TTrayIcon::SetTip(const std::string& Tip) {
  FTip = Tip;
  FIcon->setToolTip(Cp932ToQString(Tip));
}

std::function<bool()>& TrayAvailability() {
  static std::function<bool()> availability;
  return availability;
}

bool TTrayIcon::Available() {
  // An empty function tests false, which leaves the question to Qt.
  if (const std::function<bool()>& availability = TrayAvailability()) return availability();
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::Add() {
  // Set even when there is no tray, so GetAdded tells that Add was called, not that the icon
  // shows.
  FAdded = true;
  // The picture goes in before show(), as Qt warns about an icon shown without one.
  FIcon->setIcon(IconOf(FPicture));
  // Qt complains on the error output about a missing tray; there is nothing to tell.
  if (Available()) FIcon->show();
}

void TTrayIcon::Delete() {
  if (!FAdded) return;
  FAdded = false;
  FIcon->hide();
}

void TTrayIcon::Activate(TTrayActivation Kind) {
  if (OnActivate) OnActivate(Kind, GetCursorPos());
}
