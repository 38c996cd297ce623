/*
 * Builds and takes apart the text identifiers of favourites, passes toggle requests to a
 * registered callback, and shows a delayed hint window for menu entries. The callback sits in one
 * process-wide function object, so a toggle has no effect until it is set. The hint window runs on
 * two single-shot timers: activating an entry with a hint starts both, the first shows the label
 * and the second hides it.
 */
#include "app/shell/ProgUtilsUI.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>

namespace {
ProgUtilsUI::TFavoritUmschalten& ProgUtilsUIToggle()
{
    // Built on first use, so registration does not depend on the order of static initialisation.
    static ProgUtilsUI::TFavoritUmschalten fn;
    return fn;
}
} // namespace

namespace ProgUtilsUI {

QString MenuPunktKennung(const QString& text, TFavoritenart art, int32_t id)
{
    switch (art) {
    case faExport:
        return QStringLiteral("E%1F%2").arg(id).arg(text);
    case faImport:
        return QStringLiteral("I%1F%2").arg(id).arg(text);
    case faDrucken:
        return QStringLiteral("D%1F%2").arg(id).arg(text);
    case faMenu:
        break;
    }
    return QStringLiteral("MF") + text;
}

// Works from the prefix alone: "E12FListe" skips the two digits, finds "F" at index 3 and yields
// "Liste". A text that fits no prefix form, such as "EFListe" without digits, comes back
// unchanged.
QString MenuPunktName(const QString& kennung)
{
    if (kennung.isEmpty())
        return kennung;
    const QChar first = kennung.at(0);
    if (first == u'M')
        return kennung.size() > 1 && kennung.at(1) == u'F' ? kennung.mid(2) : kennung;
    if (first != u'E' && first != u'I' && first != u'D')
        return kennung;
    int i = 1;
    while (i < kennung.size() && kennung.at(i).isDigit() && kennung.at(i).unicode() < 128)
        ++i;
    if (i > 1 && i < kennung.size() && kennung.at(i) == u'F')
        return kennung.mid(i + 1);
    return kennung;
}

void SetFavoritUmschalten(TFavoritUmschalten fn)
{
    ProgUtilsUIToggle() = std::move(fn);
}

bool MenuPunktAusfuehren(const QString& text, TFavoritenart art, int32_t id, bool global)
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (!ProgUtilsUIToggle())
        return false;
    return ProgUtilsUIToggle()(text, art, id, global);
}

bool IstFavorit(const QString& text, TFavoritenart art, int32_t id)
{
    const QString kennung = MenuPunktKennung(text, art, id);
    TMenuFavoritenProxy* p = ProgProfiles::MenuFavoritenProxy();
    return p->IsChecked(kennung, false) || p->IsChecked(kennung, true) || p->IsChecked(QStringLiteral("@") + kennung, false);
}

QString FavoritBefehlText(bool favorit)
{
    return favorit ? QStringLiteral("aus Favoriten löschen") : QStringLiteral("zu Favoriten hinzufügen");
}

} // namespace ProgUtilsUI

TMenuItemHint::TMenuItemHint(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FFavoritenHint"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAlignment(Qt::AlignCenter);
    FShowTimer = new QTimer(this);
    FShowTimer->setSingleShot(true);
    FShowTimer->setInterval(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    connect(FShowTimer, &QTimer::timeout, this, [this] { Zeigen(); });
    FHideTimer = new QTimer(this);
    FHideTimer->setSingleShot(true);
    FHideTimer->setInterval(5000);
    connect(FHideTimer, &QTimer::timeout, this, [this] { Verbergen(); });
}

TMenuItemHint::~TMenuItemHint()
{
    // The timers are children and are deleted only by the base destructor; disconnecting them
    // first keeps a timeout from reaching a half-destroyed object.
    FShowTimer->disconnect();
    FHideTimer->disconnect();
}

QString TMenuItemHint::Hinweis(const QAction* menuItem) { return menuItem ? menuItem->statusTip() : QString(); }

void TMenuItemHint::DoActivateHint(QAction* menuItem)
{
    Verbergen();
    FShowTimer->stop();
    if (menuItem && !Hinweis(menuItem).isEmpty()) {
        FActiveMenuItem = menuItem;
        FShowTimer->start();
        // Both timers start together, so the 5000 ms include the pause before the label appears.
        FHideTimer->start();
    } else {
        FActiveMenuItem = nullptr;
    }
}

void TMenuItemHint::Zeigen()
{
    FShowTimer->stop();
    // The QPointer turns null if the action is deleted during the pause.
    if (!FActiveMenuItem)
        return;
    setPalette(QToolTip::palette());
    // The font is set before the metrics are taken because the window size derives from them: a
    // text of 80 by 14 pixels gives a window of 86 by 18.
    setFont(QToolTip::font());
    setText(Hinweis(FActiveMenuItem));
    const QFontMetrics fm(font());
    const QSize groesse = fm.size(0, text());
    setGeometry(QRect(QCursor::pos() + QPoint(16, 16), QSize(groesse.width() + 6, groesse.height() + 4)));
    show();
    raise();
}

void TMenuItemHint::Verbergen()
{
    hide();
    FHideTimer->stop();
}
