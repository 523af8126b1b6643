// The panel's cells beyond its four, and the whole panel laid out as one grid of them: the form's
// own picture, bars, headings and numbers take the first places, the grid's own the rest.
#pragma once

#include <QColor>
#include <QFont>
#include <array>
#include <memory>
#include <string>
#include <vector>

struct GridPlaces;
class TForm;
class TImage;
class TLabel;
class TShape;

class CellGrid {
 public:
  // The form's own controls, in the order the panel fills its cells; its numbers already shrink a
  // long number to fit, as in the fit layout.
  struct Panel {
    TImage* picture;
    std::array<TShape*, 2> bars;
    std::array<TLabel*, 4> headings;
    std::array<TLabel*, 4> numbers;
    TLabel* more;  // none without [Display] More
  };
  // How the grid's own cells look: as the form's.
  struct Look {
    QFont headingFont;
    QFont numberFont;
    QColor color;
    std::string heading;
    std::string noOrder;
  };

  CellGrid(TForm& form, Panel panel, int count, const Look& look);
  ~CellGrid();
  CellGrid(const CellGrid&) = delete;
  CellGrid& operator=(const CellGrid&) = delete;

  // Lays the panel out for a screen of `screen` (upright) and fits the form to the composition
  // that needs, the picture stretched over it; returns that composition.
  QSize LayOut(QSize screen);
  // The same at places of another's making, which keeps the cells' order and count.
  QSize LayOut(const GridPlaces& places);
  // Every number cell, in the order the panel fills them.
  const std::vector<TLabel*>& Numbers() const { return numbers_; }

 private:
  TForm& form_;
  Panel panel_;
  std::vector<std::unique_ptr<TShape>> ownBars_;
  std::vector<std::unique_ptr<TLabel>> ownLabels_;
  std::vector<TShape*> bars_;
  std::vector<TLabel*> headings_;
  std::vector<TLabel*> numbers_;
};
