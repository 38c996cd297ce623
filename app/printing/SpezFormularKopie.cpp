/*
 * Makes a client-specific copy of a stored print form in another list, and rewrites expressions
 * inside stored forms. SpezFormularKopieren derives a prefix from the source and looks in the
 * target list for a variant starting with it; if there is none, it writes the form record, the
 * users' printer assignments and the body in one transaction. FormularAusdrueckeErsetzen loads a
 * form's report, walks its component tree through AusdruckUmschreiben and stores the report again.
 * The two jobs share no state.
 */
#include "app/printing/SpezFormularKopie.h"

#include "app/printing/ListenDruckLauf.h"

#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/ListenIDs.h"

#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>

#include <algorithm>
#include <vector>

namespace ListenDruck {

namespace {

// The prefix that names the source of a copy: its origin, code and language.
QString KopiePraefix(TFormular& quelle)
{
    // The dash stays when the source has no language, its language record cannot be read or the
    // language name is blank. A global form with code 105 and no language gives "Glb. 105 -", any
    // other origin "Spez. 105 -".
    QString sprache = QStringLiteral("-");
    if (quelle.fSprache_ID != 0) {
        TBaseSprache s;
        s.SetKeyID(quelle.fSprache_ID);
        s.GetPB()->SetStatusFilter({4, 9});
        s.GetPB()->Get(5);
        if (s.GetPB()->status() == 0 && !s.LSprache().trimmed().isEmpty())
            sprache = s.LSprache().trimmed();
    }
    return (quelle.LHerkunft_Nr() == fhGlobal ? QStringLiteral("Glb. ") : QStringLiteral("Spez. ")) + QString::number(quelle.fCode)
        + QLatin1Char(' ') + sprache;
}

// The stored bytes of a form's body, segment by segment in blocks, into the new form's segments:
// the body is copied as it is stored, never read into a report first.
void BodyKopieren(TFormular& quelle, TFormular& ziel)
{
    // A specific form holds its body segments itself; for the other origins they hang on the
    // record that LStdGlb_Formular returns and have the segment class of DFibuKl. Master and class
    // must therefore change together.
    TRecord* master = &quelle;
    TDataSegmentClass cls = TFormulardaten::StaticClass();
    if (quelle.LHerkunft_Nr() != fhSpezifisch) {
        master = quelle.LStdGlb_Formular();
        cls = DFibuKl::TFormulardaten::StaticClass();
    }
    // Without a master the copy keeps its record and printer assignments but gets no body, and no
    // error is raised.
    if (!master)
        return;
    TMultiRecStream von(master, cls, false);
    std::unique_ptr<TMultiRecStream> nach(TMultiRecStream::CreateEmpty(&ziel, TFormulardaten::StaticClass(), false));
    constexpr int kBlock = 1048576;
    // The buffer is as large as the body, but at least 1 and at most 1048576 bytes. A body of
    // 3000000 bytes is copied in blocks of 1048576, 1048576 and 902848 bytes if each read is
    // served in full; an empty one skips the loop.
    QByteArray block(std::min(kBlock, std::max(von.GetSize(), 1)), Qt::Uninitialized);
    for (int rest = von.GetSize(); rest > 0;) {
        const int n = von.Read(block.data(), std::min(rest, int(block.size())));
        // A short read is fine, since rest shrinks by what really came. A read that brings nothing
        // would repeat forever, so it raises, and the exception leaves through the transaction in
        // SpezFormularKopieren before Save is reached.
        if (n <= 0)
            throw Exception(QStringLiteral("Das Druckformular \"%1\" ist nicht vollständig lesbar.").arg(quelle.LVariante().trimmed()));
        nach->Write(block.constData(), n);
        rest -= n;
    }
    nach->Save();
}

} // namespace

std::unique_ptr<TFormular> SpezFormularKopieren(TFormular& quelle, int16_t zielListe)
{
    TFormularKategorie kategorie {};
    if (!ListenKategorie(zielListe, kategorie))
        throw Exception(QStringLiteral("Die Liste %1 ist unbekannt; das Formular \"%2\" kann nicht kopiert werden.")
                            .arg(zielListe)
                            .arg(quelle.LVariante().trimmed()));
    const QString praefix = KopiePraefix(quelle);
    // The target list's specific forms without language, from code 100 up: an earlier copy of
    // this source, and the highest code in use.
    int32_t hoechster = 0;
    auto f = std::make_unique<TFormular>();
    f->GetPB()->SetStatusFilter({4, 9});
    f->SetKeyCode(kategorie, 0, zielListe, 100, fhStandard);
    for (f->GetPB()->Get(9); f->GetPB()->status() == 0; f->GetPB()->Next()) {
        // Rows come in key order, so the first one of another category, language or list ends the
        // scan. Forms of another origin can lie between the specific ones and are merely skipped.
        if (f->LKategorie_Nr() != kategorie || f->fSprache_ID != 0 || f->fListen_ID != zielListe)
            break;
        if (f->LHerkunft_Nr() != fhSpezifisch)
            continue;
        hoechster = std::max(hoechster, int32_t(f->fCode));
        // f already stands on the matching record, so the search object itself is the result and
        // nothing is written.
        if (f->LVariante().startsWith(praefix))
            return f;
    }
    auto kopie = std::make_unique<TFormular>();
    RunInTransaction([&] {
        kopie->ReInit();
        kopie->SKategorie_Nr(kategorie);
        // With codes 100, 101 and 104 in use the copy gets 105, so gaps are not filled; without a
        // specific form from 100 up it gets 100.
        kopie->fCode = hoechster > 0 ? hoechster + 1 : 100;
        kopie->SVariante(praefix + QLatin1Char(' ') + quelle.LVariante().trimmed());
        kopie->fListen_ID = zielListe;
        kopie->fSprache_ID = 0;
        kopie->SHerkunft_Nr(fhSpezifisch);
        // The form is inserted before its dependants: the assignments below store its fID, and the
        // body's segments are created under it.
        kopie->GetPB()->Insert();
        // The users' own printers go with the copy; the assignment for all users stays the list's.
        struct TZuordnung {
            int32_t benutzer;
            QString drucker;
            int16_t schacht1, schacht2;
        };
        // The assignments are collected first and inserted afterwards, because reading and writing
        // go to the same table and the scan should not meet its own new rows.
        std::vector<TZuordnung> zuordnungen;
        TBaseDruckerzuordnung d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyFormularIDBenutzerID(quelle.fID, 1);
        for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fFormular_ID == quelle.fID; d.GetPB()->Next())
            if (d.fBenutzer_ID != 0)
                zuordnungen.push_back({d.fBenutzer_ID, d.LFormulardrucker(), d.fSchacht_Erste_Seite, d.fSchacht_Folgeseite});
        for (const TZuordnung& z : zuordnungen) {
            TBaseDruckerzuordnung n;
            n.ReInit();
            n.fFormular_ID = kopie->fID;
            n.fBenutzer_ID = z.benutzer;
            n.SFormulardrucker(z.drucker);
            n.fSchacht_Erste_Seite = z.schacht1;
            n.fSchacht_Folgeseite = z.schacht2;
            n.GetPB()->Insert();
        }
        BodyKopieren(quelle, *kopie);
    });
    return kopie;
}

namespace {

using TErsetzung = std::pair<const char16_t*, const char16_t*>;

QString Ersetzen(QString text, std::initializer_list<TErsetzung> paare)
{
    // The pairs run in the order given, each on the result of the one before, so an earlier
    // replacement can take away or create a match for a later one.
    for (const auto& [alt, neu] : paare)
        text.replace(QString::fromUtf16(alt), QString::fromUtf16(neu));
    return text;
}

// The components whose expressions the rewriting reads: regions, data texts, rich texts,
// calculations, sub-reports, images and memos.
bool Umschreibbar(const TRComponent& c)
{
    return c.Is(TCppRegion::StaticClass()) || c.Is(TCppDBText::StaticClass()) || c.Is(TCppDBMemo::StaticClass())
        || c.Is(TRSubReport::StaticClass()) || c.Is(TRImage::StaticClass());
}

void Umschreiben(TRComponent& c, TAusdruckRegel regel)
{
    const auto eins = [&](const QString& name, bool sichtbarkeit) {
        const QVariant v = c.Prop(name);
        if (!v.isValid() || v.toString().isEmpty())
            return;
        const QString neu = AusdruckUmschreiben(v.toString(), regel, sichtbarkeit);
        // A property is set only when its text really changed; the others keep their stored value.
        if (neu != v.toString())
            c.SetProp(name, neu);
    };
    if (Umschreibbar(c)) {
        eins(QStringLiteral("VisibleExpr"), true);
        eins(QStringLiteral("DataField"), false);
        if (c.Is(TCppDBURLLabel::StaticClass())) {
            eins(QStringLiteral("URL"), false);
            eins(QStringLiteral("PrintData"), false);
        }
    }
    // Children are visited even below a component that is not rewritten itself.
    for (const std::unique_ptr<TRComponent>& k : c.Children())
        Umschreiben(*k, regel);
}

} // namespace

QString AusdruckUmschreiben(const QString& text, TAusdruckRegel regel, bool sichtbarkeit)
{
    // No replacement in these rules contains the text it stands for, so a form that goes through
    // the same rule again keeps the expressions it already has.
    switch (regel) {
    case arArchivseiten:
        if (sichtbarkeit && text.trimmed() == QLatin1String("= (ArchivBelege.Seiten <> 0) und (Optionen.co.MitArchivBeleg)"))
            return QStringLiteral("ZahlungsverkehrZeile.HatArchivBelege");
        return text;
    case arFeldpfade: {
        // The shorter article path first: the suffix "_2" of the longer one then stays attached.
        const QString neu = Ersetzen(text, {{u"Kunde.UID_Nummer", u"Kunde.UIDNR.UID_Nummer"},
                                            {u"System.Hausbank", u"OP.Rec.Konto.Kunde.Zahlungseingang.Hausbank"},
                                            {u"OPBewegung.Rec.Artikel.Bezeichnung", u"OPBewegung.Rec.Artikel_Bez"},
                                            {u"OPBewegung.Rec.Artikel.Bezeichnung_2", u"OPBewegung.Rec.Artikel_Bez_2"}});
        // The phrase anywhere in the text replaces the whole expression, not just the phrase, and
        // drops whatever the replacements above produced.
        if (neu.contains(QStringLiteral("Übergang der Steuerschuld für Bauleistungen")))
            return QStringLiteral("OP.UebergangSteuerschuld_Text");
        return neu;
    }
    case arRechnungstexte:
        return Ersetzen(text, {{u"Rechnungstext('D', 1, 1)", u"Optionen.co.Rechnung_Kopftext"},
                               {u"Rechnungstext('D', 1, 2)", u"Optionen.co.Rechnung_Fusstext"},
                               {u"Rechnungstext('D', 2, 1)", u"Optionen.co.Honorarnote_Kopftext"},
                               {u"Rechnungstext('D', 2, 2)", u"Optionen.co.Honorarnote_Fusstext"},
                               {u"Optionen.Vorschau", u"Optionen.Probedruck"}});
    case arSkontotext:
        return Ersetzen(text, {{u"FormatZahl('#,##0.00', OP.Rechnungssumme_Brutto / 100 * OP.Rec.SkontoProzent))",
                                u"FormatZahl('#,##0.00', OP.Rechnungssumme_Skontierbar / 100 * OP.Rec.SkontoProzent)) +\r\n"
                                u"WennText(OP.Rechnungssumme_Skontierbar<>OP.Rechnungssumme_Brutto,  \" \" + U(Nein, \"Skontierbar\", "
                                u"Optionen.cm.Sprache_Sprache)+\": \" + FormatZahl(\"#,##0.00\", OP.Rechnungssumme_Skontierbar),\"\")"}});
    case arGegenkonto:
        return Ersetzen(text, {{u"KontoBewegung.KontoBewegung.GegenkontoKtonr", u"KontoBewegung.GegenKontoKtonr"}});
    }
    return text;
}

void FormularAusdrueckeErsetzen(TFormular& form, TAusdruckRegel regel)
{
    std::unique_ptr<TPipelineMgr> mgr = LadePipelineMgr(&form, uint16_t(form.fListen_ID), nullptr);
    // An unreadable report raises here, before SpeicherePipelineMgr could overwrite the stored
    // one.
    if (!mgr || !mgr->Report())
        throw Exception(QStringLiteral("Der Bericht des Formulars \"%1\" kann nicht gelesen werden.").arg(form.LVariante().trimmed()));
    Umschreiben(*mgr->Report(), regel);
    if (regel == arSkontotext) {
        // The discount text grew a second line: the invoice's total region and its text widen.
        const auto breiter = [&](const QString& name, const TRClassInfo* art, double unter, double neu) {
            TRComponent* c = mgr->Report()->FindComponent(name);
            // A missing component, one of another class or one that is already wide enough stays
            // as it is, so a region set to 155 keeps its width.
            if (c && c->Is(art) && c->Real(QStringLiteral("Width")) < unter)
                c->SetProp(QStringLiteral("Width"), neu);
        };
        breiter(QStringLiteral("rpRechnungpRegion14"), TCppRegion::StaticClass(), 150.0, 160.0);
        breiter(QStringLiteral("rpRechnungpDBText65"), TCppDBText::StaticClass(), 140.0, 150.0);
    }
    SpeicherePipelineMgr(form, *mgr);
}

} // namespace ListenDruck
