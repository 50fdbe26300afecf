// The Qt widget behind the program's own windows and controls: it hands its events to its control.
#pragma once

#include <QWidget>

class TWinControl;

class TControlWidget : public QWidget {
public:
  explicit TControlWidget(Qt::WindowFlags Flags = {}) : QWidget(nullptr, Flags) {}
  // Events reach Owner from now on (once it is fully made); Detach stops them.
  void Attach(TWinControl* Owner) { FOwner = Owner; }
  void Detach() { FOwner = nullptr; }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  TWinControl* FOwner = nullptr;
};
