#include "app/shell/ProgUtilsUI.h"

namespace {
ProgUtilsUI::TFavoritUmschalten& ProgUtilsUIToggle()
{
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
    if (!ProgUtilsUIToggle())
        return false;
    return ProgUtilsUIToggle()(text, art, id, global);
}

} // namespace ProgUtilsUI
