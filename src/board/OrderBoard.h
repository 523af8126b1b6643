// The board customers read: beside the ready cells, the orders being prepared, oldest first, as
// many as fit and "+N" for the rest, and the numbers just called, newest first; each area under a
// heading of its own. The ready cells stay the grid's.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

#include "BoardSettings.h"
#include "CalledNumbers.h"

class CellGrid;
class TForm;
class TLabel;
class TShape;

class OrderBoard {
 public:
  struct Look {
    QFont headingFont;
    QFont numberFont;  // the ready numbers'; the board's are smaller of the same face
    QColor color;
  };

  OrderBoard(TForm& form, CellGrid& grid, const BoardSettings& settings, const Look& look);
  ~OrderBoard();
  OrderBoard(const OrderBoard&) = delete;
  OrderBoard& operator=(const OrderBoard&) = delete;

  // Lays the ready cells and the board out for a screen of `screen` (upright) and fits the form to
  // the composition that needs; returns that composition.
  QSize LayOut(QSize screen);

  // The orders being prepared, oldest first, as many as were read (`more`: there were more still).
  void ShowPreparing(const std::vector<std::string>& numbers, bool more);
  // The ready cells after a refresh: a number that left them goes to the numbers called.
  void ReadyCells(const std::vector<std::string>& cells, const std::string& none);
  // The closing: none called any more.
  void Forget();

  const std::vector<TLabel*>& PreparingCells() const { return preparing_; }
  const std::vector<TLabel*>& CalledCells() const { return called_; }
  TLabel* ReadyHeading() const { return readyHeading_; }
  // Where the picture keeps its own shape in the composition laid out last.
  QRect PictureArea() const { return pictureArea_; }

 private:
  TLabel* Label(const QFont& font, const std::string& text);
  void ShowCalled();

  TForm& form_;
  CellGrid& grid_;
  BoardSettings settings_;
  Look look_;
  std::vector<std::unique_ptr<TLabel>> labels_;
  std::unique_ptr<TShape> divider_;
  TLabel* readyHeading_ = nullptr;
  TLabel* preparingHeading_ = nullptr;
  TLabel* calledHeading_ = nullptr;
  std::vector<TLabel*> preparing_;
  std::vector<TLabel*> called_;
  QRect pictureArea_;
  std::size_t preparingShown_ = 0;  // the slots the screen holds now
  std::vector<std::string> preparingNumbers_;
  bool morePreparing_ = false;
  CalledNumbers calledNumbers_;
};
