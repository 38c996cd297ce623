#include "app/masterdata/FFilterB.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlFormular.h"

#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QPushButton>

namespace {

enum TSpalte { spArt, spBenutzer, spHerkunft };

// A hexadecimal part of the origin that is no number counts as 0.
uint32_t hexTeil(const QString& herkunft, int von)
{
    bool ok = false;
    const uint32_t v = herkunft.mid(von, 8).toUInt(&ok, 16);
    return ok ? v : 0;
}

template <class R>
bool lesen(R& r, int32_t id)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Get(5);
    return id != 0 && r.GetPB()->status() == 0;
}

QString formularHerkunftKurz(TFormularHerkunft h)
{
    switch (h) {
    case fhSpezifisch: return QStringLiteral("Spe");
    case fhGlobal: return QStringLiteral("Glo");
    default: return QStringLiteral("Std");
    }
}

} // namespace

TfmFilterB::TfmFilterB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmFilterB"));
    setWindowTitle(QStringLiteral("Filter"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBFilter::StaticClass());
    lvData->AddColumn(QStringLiteral("Art"), 80, taLeftJustify, QStringLiteral("Art"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Benutzer"), 110, taLeftJustify, QStringLiteral("SBenutzer_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Herkunft"), 260, taLeftJustify, QStringLiteral("Herkunft"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 160, taLeftJustify, QStringLiteral("Name"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Aktiv"), 50, taLeftJustify, QStringLiteral("Aktiv"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Aktuell"), 50, taLeftJustify, QStringLiteral("Aktuell"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Temp."), 50, taLeftJustify, QStringLiteral("Temporaer"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        if (!instance)
            return;
        const auto* f = static_cast<TBFilter*>(static_cast<TRecord*>(instance));
        switch (col) {
        // The kind is a byte: 255 is stored as -1.
        case spArt: text = ArtText(uint8_t(f->fArt)); break;
        case spBenutzer: text = BenutzerText(f->fSBenutzer_ID); break;
        case spHerkunft: text = HerkunftText(*f); break;
        default: break;
        }
    });
    lvData->Loaded();
    resize(780, 420);
}

void TfmFilterB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    // A filter is made where it filters; here one is only deleted.
    for (QPushButton* b : {nbNeu, nbAendern, nbVorbild})
        b->setEnabled(false);
    for (QAction* a : {miNeu, miAendern, miVorbild})
        a->setEnabled(false);
}

QString TfmFilterB::ArtText(int art)
{
    switch (art) {
    case 255: return QStringLiteral("Übersicht");
    case 1: return QStringLiteral("Liste");
    case TBFilter::ArtExport: return QStringLiteral("Export");
    case TBFilter::ArtImport: return QStringLiteral("Import");
    default: return QString::number(art);
    }
}

QString TfmFilterB::BenutzerText(int32_t sbenutzerId)
{
    TSBenutzer u;
    if (lesen(u, sbenutzerId))
        return u.LAnmeldename().trimmed();
    return sbenutzerId == 0 ? QStringLiteral("-") : QString::number(sbenutzerId);
}

QString TfmFilterB::HerkunftText(const TBFilter& f)
{
    const QString herkunft = f.LHerkunft().trimmed();
    const uint32_t id = hexTeil(herkunft, 0);
    const uint32_t zweite = hexTeil(herkunft, 8);
    if (f.fArt == 1) {
        TFormular formular;
        if (lesen(formular, int32_t(id)))
            return QStringLiteral("%1 %2 (%3/%4) %5.")
                .arg(formular.fCode)
                .arg(formular.LVariante().trimmed())
                .arg(formular.fListen_ID)
                .arg(zweite)
                .arg(formularHerkunftKurz(formular.LHerkunft_Nr()));
    } else if (f.fArt == TBFilter::ArtExport || f.fArt == TBFilter::ArtImport) {
        const auto text = [zweite](auto& d) {
            return QStringLiteral("%1 %2 (%3) %4")
                .arg(d.fCode)
                .arg(d.LBezeichnung().trimmed())
                .arg(zweite)
                .arg(d.fStandard ? QStringLiteral("Std.") : QString());
        };
        if (f.fArt == TBFilter::ArtExport) {
            TExport d;
            if (lesen(d, int32_t(id)))
                return text(d);
        } else {
            TImport d;
            if (lesen(d, int32_t(id)))
                return text(d);
        }
    }
    return f.LHerkunft();
}
