// ModalAnswer: answers the next popup menu or modal box that opens during a window test. A timer
// keeps running inside the box's own loop; it polls every 20 ms, hands the box to `act` once, and
// gives up after about 5 seconds.
#pragma once

#include <functional>
#include <utility>

#include <QApplication>
#include <QTimer>
#include <QWidget>

class ModalAnswer {
 public:
  explicit ModalAnswer(std::function<void(QWidget*)> act) : act_(std::move(act)) {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  bool Answered() const { return answered_; }

 private:
  void Poll() {
    QWidget* box = QApplication::activePopupWidget();
    if (box == nullptr) box = QApplication::activeModalWidget();
    if (box == nullptr || !box->isVisible()) {
      if (++polls_ > 250) timer_.stop();
      return;
    }
    timer_.stop();
    answered_ = true;
    act_(box);
  }

  std::function<void(QWidget*)> act_;
  QTimer timer_;
  int polls_ = 0;
  bool answered_ = false;
};
