#include "about/info_dialog.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <array>

#include "about/about_resources.h"
#include "about/application_icon.h"
#include "about/info_texts.h"
#include "geometry/twips_rect.h"

namespace quorvik1 {
namespace {

constexpr int kClientWidth = 9315;
constexpr int kClientHeight = 4230;
constexpr const char* kPhotoResource = ":/about/images/info-photo.jpg";

enum class Kind { Label, Frame, Image };

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kLinkBlue = qRgb(0, 0, 255);
constexpr QRgb kGrey = qRgb(128, 128, 128);

struct TextStyle {
  double points = 8.25;
  bool bold = false;
  bool underline = false;
  QRgb colour = kBlack;
};

// Each control of the dialog; positions in twips, from the dialog's client
// area or, when a container is named, from that container's corner.
struct InfoControl {
  const char* name;
  Kind kind;
  const char* container;
  TwipsBox box;
  const char* text;  // nullptr: none, or set by the load handler
  TextStyle style = {};
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
};

constexpr TextStyle kLinkStyle{8.25, false, true, kLinkBlue};

const std::array<InfoControl, 10> kInfoControls{{
    {"Label1", Kind::Label, nullptr, {120, 120, 6015, 375}, kProgramTitle, {13.5}},
    {"Label8", Kind::Label, nullptr, {120, 1080, 735, 255}, kAuthorCallSign, {8.25, true}},
    {"Frame1", Kind::Frame, nullptr, {120, 1440, 3375, 615}, nullptr},
    {"Label2", Kind::Label, "Frame1", {120, 240, 3135, 255}, nullptr, {}, Qt::AlignHCenter | Qt::AlignTop},
    {"Label6", Kind::Label, nullptr, {120, 2280, 855, 255}, kHomepageCaption},
    {"Label4", Kind::Label, nullptr, {1080, 2280, 1815, 255}, kHomepage, kLinkStyle},
    {"Label7", Kind::Label, nullptr, {120, 2520, 615, 255}, kEmailCaption},
    {"Label5", Kind::Label, nullptr, {1080, 2520, 1815, 255}, kEmail, kLinkStyle},
    {"Label11", Kind::Label, nullptr, {120, 2880, 9015, 1215}, nullptr, {8.25, false, false, kGrey}},
    {"Image1", Kind::Image, nullptr, {4680, 120, 4500, 2625}, nullptr},
}};

QFont fontFor(const TextStyle& style) {
  // The label sizes were laid out for a face with Arial's metrics: in it
  // "Homepage:" just fills its label, where wider faces would clip it.
  // Liberation Sans has those metrics; any sans stands in without it.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(style.points);
  font.setBold(style.bold);
  font.setUnderline(style.underline);
  return font;
}

// A white page with black text, whatever the desktop's colour scheme, so the
// fixed colours of the controls always read as intended.
void paintWhite(QWidget& widget) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, QColor(kWhite));
  palette.setColor(QPalette::WindowText, QColor(kBlack));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

QWidget* makeLabel(const InfoControl& control, QWidget* container) {
  auto* label = new QLabel(container);
  // Plain text only: the address labels look like links but must not act as
  // such, and no text here is markup.
  label->setTextFormat(Qt::PlainText);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setWordWrap(true);
  label->setAlignment(control.alignment);
  label->setFont(fontFor(control.style));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(control.style.colour));
  label->setPalette(palette);
  if (control.text != nullptr) label->setText(QString::fromUtf8(control.text));
  return label;
}

QWidget* makeFrame(QWidget* container) {
  auto* frame = new QFrame(container);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  paintWhite(*frame);
  return frame;
}

QWidget* makeImage(QWidget* container) {
  loadAboutResources();
  auto* image = new QLabel(container);
  image->setPixmap(QPixmap(QString::fromUtf8(kPhotoResource)));
  return image;
}

QWidget* makeControl(const InfoControl& control, QWidget* container) {
  switch (control.kind) {
    case Kind::Label:
      return makeLabel(control, container);
    case Kind::Frame:
      return makeFrame(container);
    case Kind::Image:
      return makeImage(container);
  }
  return nullptr;
}

QLabel& labelNamed(QWidget& info, const char* name) { return *info.findChild<QLabel*>(QString::fromUtf8(name)); }

// The dialog's Load: the version line and the disclaimer are set anew every
// time the dialog is built.
void loadInfo(QWidget& info) {
  labelNamed(info, "Label2").setText(QString::fromUtf8(kVersionLine));
  labelNamed(info, "Label11").setText(QString::fromUtf8(kDisclaimer));
}

}  // namespace

QWidget* createInfoDialog() {
  // A window of its own rather than a dialog: dialogs without an owner are
  // kept above the program's other windows by X11 window managers, and this
  // one must be free to go behind the main window.
  auto* info =
      new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  info->setObjectName(QString::fromUtf8(kInfoDialogName));
  info->setAttribute(Qt::WA_DeleteOnClose);
  info->setWindowTitle(QString::fromUtf8(kInfoCaption));
  info->setWindowIcon(applicationIcon());
  info->setFixedSize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
  info->setFont(fontFor(TextStyle{}));
  paintWhite(*info);

  for (const InfoControl& control : kInfoControls) {
    QWidget* container = info;
    if (control.container != nullptr) container = info->findChild<QWidget*>(QString::fromUtf8(control.container));
    QWidget* widget = makeControl(control, container);
    widget->setObjectName(QString::fromUtf8(control.name));
    widget->setGeometry(pixelRect(control.box));
  }
  loadInfo(*info);
  return info;
}

}  // namespace quorvik1
