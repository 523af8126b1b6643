#include "prjTarvola.h"

#include "AnsiText.h"
#include "Application.h"
#include "OperatorLog.h"
#include "dmDados.h"

TfrmSenha* frmSenha = nullptr;

namespace {

// The form's design: its size and colour, and each component's rectangle, anchors, font and text.
constexpr QSize DesignClientSize(1014, 700);
const QColor FormColor(0xFF, 0x66, 0x66);
const QColor White(0xFF, 0xFF, 0xFF);

QFont DesignFont(const char* family, int characterHeight) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(characterHeight);
  font.setBold(true);
  return font;
}

QFont HeadingFont() {
  return DesignFont("Arial", 48);
}
QFont NumberFont() {
  return DesignFont("Arial Black", 120);
}

const char* const Heading = "PEDIDO";
const char* const NoOrder = "----";

QImage Background() {
  return QImage(QStringLiteral(":/painel/background.jpg"));
}

}  // namespace

TfrmSenha::TfrmSenha()
    : TForm(DesignClientSize, FormColor),
      Image1(*this, QRect(-13, -43, 1024, 768), akLeft | akTop | akRight | akBottom, Background()),
      Shape1(*this, QRect(606, 12, 5, 672), akTop | akBottom, White),
      Shape2(*this, QRect(208, 344, 803, 5), 0, White),
      Label1(*this, QRect(232, 11, 379, 56), akLeft | akTop, HeadingFont(), White, Heading),
      Label2(*this, QRect(635, 11, 379, 56), akLeft | akTop, HeadingFont(), White, Heading),
      Label3(*this, QRect(232, 394, 379, 56), akLeft | akTop, HeadingFont(), White, Heading),
      Label4(*this, QRect(635, 394, 379, 56), akLeft | akTop, HeadingFont(), White, Heading),
      Label7(*this, QRect(216, 483, 400, 169), akLeft | akTop, NumberFont(), White, NoOrder),
      Label8(*this, QRect(624, 483, 400, 169), akLeft | akTop, NumberFont(), White, NoOrder),
      Label5(*this, QRect(217, 120, 400, 169), akLeft | akTop, NumberFont(), White, NoOrder),
      Label6(*this, QRect(624, 120, 400, 169), akLeft | akTop, NumberFont(), White, NoOrder),
      log_(LinkLog()) {
  setWindowTitle(FromAnsi(Application->Title()));
  setWindowIcon(QIcon(QStringLiteral(":/painel/painel.png")));
  // Nobody uses a mouse on the panel; the pointer would only sit in the picture.
  setCursor(Qt::BlankCursor);

  Timer2.SetInterval(3500);
  Timer2.SetOnTimer([this](TTimer* sender) { Timer2Timer(sender); });
  TakeAnchorRules();

  Choices = std::make_unique<SiteChoices>(
      *this, log_, Dados,
      SiteChoices::Design{{HeadingFont(), NumberFont(), White, Heading, NoOrder}, FormColor, Background});
}

TfrmSenha::~TfrmSenha() = default;

OperatorLog& TfrmSenha::LinkLog() {
  if (Dados) return Dados->Watch.Log();
  const auto nowhere = [](const std::string&) {};
  quietLog_ = std::make_unique<OperatorLog>(OperatorLog::Output{nowhere, nowhere, OperatorLog::Clock::now});
  return *quietLog_;
}

void TfrmSenha::FormKeyPress(TForm* /*Sender*/, char& Key) {
  if (Key == 27) Close();
}

void TfrmSenha::FormClose(TForm* /*Sender*/, TCloseAction& Action) {
  Action = caFree;
  frmSenha = nullptr;
}

void TfrmSenha::Timer2Timer(TTimer* /*Sender*/) {
  TZQuery& query = Dados->qManut;
  query.Open();
  query.Refresh();
  const int n = query.RecordCount();
  if (n < 0 || n > Choices->RowsRead()) return;

  const std::vector<TLabel*> cells = Choices->NumberCells();
  if (n >= 2) query.First();
  for (int row = 0; row < int(cells.size()); ++row) {
    if (row >= n) {
      cells[row]->SetCaption(NoOrder);
      continue;
    }
    if (row > 0) query.Next();
    cells[row]->SetCaption(Dados->qManutPEDIDO.AsString());
  }
  Choices->Refreshed(n);
  if (n > 0) Application->ProcessMessages();
}

void TfrmSenha::FormCreate(TForm* /*Sender*/) {
  const QSize screen = LayoutScreenSize();
  SetHeight(screen.height());
  SetWidth(screen.width());
  Image1.SetLeft((screen.width() - Image1.Width()) / 2);
  Image1.SetTop((screen.height() - Image1.Height()) / 2);
}
