#include "datamodel/services/UebersetzungMgr.h"

#include "base/values/SysFormat.h"

#include "datamodel/layouts/DFibuBase.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <memory>

namespace {

std::unique_ptr<TUebersetzungMgr>& UebersetzungMgrInstance()
{
    static std::unique_ptr<TUebersetzungMgr> instance;
    return instance;
}

} // namespace

TUebersetzungMgr::TUebersetzungMgr() { fCache.reserve(13); }

QString TUebersetzungMgr::Uebersetzen(bool richText, const QString& nachSprache, const QString& resultText)
{
    // The separator keeps language and text apart (no language holds "~~"); the kind goes first,
    // so that a plain text's answer is never handed out for the rich text of the same words.
    const QString key = QString(richText ? u'R' : u'P') + nachSprache + QStringLiteral("~~") + resultText;
    const auto it = fCache.constFind(key);
    if (it != fCache.constEnd())
        return *it;
    const QString result = Lookup(richText, nachSprache, resultText);
    fCache.insert(key, result);
    return result;
}

QString TUebersetzungMgr::Lookup(bool richText, const QString& nachSprache, const QString& text) const
{
    if (!DFibuBase::dbFibu)
        return text;
    DFibuBase::TBaseUebersetzungVon von;
    von.GetPB()->SetStatusFilter({4, 9});
    von.SetKeyText(richText, text, 0);
    von.GetPB()->Get(9); // the first row at or after the key
    if (von.GetPB()->status() != 0 || bool(von.fisRichText) != richText || von.LText() != text)
        return text;
    DFibuBase::TBaseUebersetzungNach nach;
    nach.GetPB()->SetStatusFilter({4});
    nach.SetKeySprache(von.fID, nachSprache);
    nach.GetPB()->Get(5);
    if (nach.GetPB()->status() != 0)
        return text;
    if (!richText)
        return nach.LText_Unf();
    QByteArray rtf = nach.LText();
    const qsizetype end = rtf.indexOf('\0');
    if (end >= 0)
        rtf.truncate(end);
    return AnsiToStr(rtf);
}

QString TUebersetzungMgr::DatumInSprache(const QString& sprache, TDateTime datum)
{
    // A key that comes back as it went in has no translation.
    QString format = Uebersetzen(false, sprache, QStringLiteral("Datumsformat"));
    if (format == QLatin1String("Datumsformat") || format.trimmed().isEmpty())
        format = QStringLiteral("dd.mm.yyyy");
    QString trenner = Uebersetzen(false, sprache, QStringLiteral("Datumstrenner"));
    if (trenner == QLatin1String("Datumstrenner") || trenner.isEmpty())
        trenner = QStringLiteral(".");
    QString text = FormatDateTime(format.replace(u'/', u'.'), datum);
    text.replace(u'.', trenner.front());
    return text;
}

TUebersetzungMgr& glbUebersetzungMgr()
{
    std::unique_ptr<TUebersetzungMgr>& m = UebersetzungMgrInstance();
    if (!m)
        m = std::make_unique<TUebersetzungMgr>();
    return *m;
}

void FreeUebersetzungMgr() { UebersetzungMgrInstance().reset(); }
