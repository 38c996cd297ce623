/*
 * Turns a computed evaluation into its outputs: a workbook, a preview file, a print, and a
 * year-end document built from an existing workbook. Workbook, preview and print first flatten the
 * result tree for their medium and hand that list to a writer or to the print dialog. The
 * evaluation's output medium is shared state, switched only while the list is built. The structure
 * check runs validators over the structures behind the result and suspends the wait display while
 * its log is open.
 */
#include "app/bwa/EAGldAuswAusgabe.h"

#include "app/bwa/ExportEAGldResultToXLS.h"
#include "app/bwa/ExportEAGldXLSToDOC.h"
#include "app/evaluation/EAGldAuswLinear.h"
#include "app/evaluation/EAGldAuswResult.h"
#include "app/evaluation/EAGldAuswResultDruck.h"
#include "app/evaluation/EAGliederungValidator.h"
#include "app/structures/EAGliederungEx.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/DivUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryFile>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <functional>
#include <memory>

namespace EAGldAuswAusgabe {

namespace {

// The result as flat lines for an output medium; without a print filter the caller set every
// line goes out. The print merges the borders of neighbouring lines itself, as the lines meet on
// its pages.
std::unique_ptr<TEAGldAuswLinearRowItmList> flacheListe(TEAGldAuswResultMgr& mgr, TEAGldAuswertungMedium medium, bool mitDruckfilter = false)
{
    // The guard below resets only the medium; the visibility set here stays on the result rows
    // after the call.
    if (!mitDruckfilter)
        mgr.SetDruckFilterVisible(true);
    mgr.Auswertung().Ausgabemedium = medium;
    // The return expression is evaluated before this guard runs, so the list is built under the
    // requested medium. The evaluation falls back to the screen medium even when the build throws.
    const auto zurueck = qScopeGuard([&mgr] { mgr.Auswertung().Ausgabemedium = eaamBildschirm; });
    return EAGldAuswCreateLinearList(mgr, 0, medium != eaamDruck);
}

} // namespace

// Client 42 with the headings "BWA", "" and "01/2024" gives "RP0042 BWA 01-2024.xlsx": the number
// is padded to four digits, the empty heading drops out and the slash becomes a hyphen. Without a
// client the name starts with "RP0000".
QString ExportDateiName(const QStringList& ueberschriften)
{
    const DFibuKl::TMandant* m = FibuInfo ? FibuInfo->Mandant() : nullptr;
    QStringList teile {QStringLiteral("RP%1").arg(m ? int(m->fCode) : 0, 4, 10, QLatin1Char('0'))};
    for (const QString& u : ueberschriften)
        if (!u.isEmpty())
            teile << u;
    QString name = teile.join(u' ') + QStringLiteral(".xlsx");
    for (const QChar c : QStringLiteral("/:*\"<>|"))
        name.replace(c, u'-');
    return name;
}

QStringList Seitenueberschriften(const TEAGldAuswResultMgr& mgr)
{
    const TEAGldAuswResultRow* root = mgr.Root();
    const TEAGldAuswResultRow* erste = root && root->SubRows().Count() > 0 ? root->SubRows().GetItem(0) : nullptr;
    if (!erste)
        return {};
    // Empty headings keep their place here; ExportDateiName is what leaves them out.
    return {erste->SeitenUeberschrift[0], erste->SeitenUeberschrift[1], erste->SeitenUeberschrift[2]};
}

QString Exportieren(TEAGldAuswResultMgr& mgr, const QStringList& ueberschriften)
{
    const QString ordner = QDir(ProgExportOrdner).filePath(QStringLiteral("BWA"));
    QDir().mkpath(ordner);
    TExportEAGldResultToXLSMgr exp;
    exp.SetFileName(QDir(ordner).filePath(ExportDateiName(ueberschriften)));
    const auto liste = flacheListe(mgr, eaamExport);
    exp.StartQuickExport(*liste);
    OpenDoc(exp.FileName());
    return exp.FileName();
}

// Two nested waits mean two WaitStop calls before the dialog and two WaitStart calls after it. The
// guard restores the same depth when the dialog throws, so the callers' own WaitStop calls still
// match.
void OhneWarten(const std::function<void()>& dialog)
{
    int warten = 0;
    for (; GetWaitCount() > 0; ++warten)
        WaitStop();
    const auto zurueck = qScopeGuard([warten] {
        for (int i = 0; i < warten; ++i)
            WaitStart();
    });
    dialog();
}

// Works from the structures the result was computed with; without any, or without a basis, it
// answers an empty list and shows no log.
QStringList GliederungenPruefen(TEAGldAuswResultMgr& mgr, bool mitWeiteren)
{
    const std::vector<TEAGliederungEx*>& gld = mgr.KennzListe();
    if (gld.empty())
        return {};
    // The list may begin with a basis structure or with one that only refers to its basis; both
    // ways lead to the structure to validate.
    TEAGliederungEx* basis = gld.front()->Art() == gtBasis ? gld.front()->Root() : gld.front()->BasisGliederung();
    if (!basis)
        return {};
    // The first row says whether the basis assigns cost types.
    const auto& zeilen = mgr.Auswertung().Zeilen;
    const TEAGldAuswSpalteEx* daten = zeilen.empty() ? nullptr : mgr.Auswertung().OrigZeilenDaten.get();
    TEAGliederungValidator v;
    v.EAGliederung = basis;
    v.IstBasisgliederungMitKoarten = daten && daten->Rec.LExtKoreAusZeile_Nr() == eskKoart;
    v.Validate();
    if (!mitWeiteren) {
        if (v.LogCount() > 0)
            OhneWarten([&] { v.ShowLog(); });
        return v.KontenOhneZeile();
    }
    // What the lines pulled in is checked with it: the P&L and balance-sheet companions a line
    // took, and every additional structure; each once, into the same log.
    std::vector<TEAGliederungEx*> weitere;
    // Skips null, whatever belongs to the basis already validated, and structures noted before, so
    // that no finding enters the log twice.
    const auto dazu = [&](TEAGliederungEx* g) {
        if (g && g->Root()->Rec().fID != basis->Rec().fID && std::find(weitere.begin(), weitere.end(), g) == weitere.end())
            weitere.push_back(g);
    };
    // Companions hang on the root structures, so the roots are gathered first, each once and with
    // the basis in front.
    std::vector<TEAGliederungEx*> wurzeln {basis};
    for (TEAGliederungEx* g : gld)
        if (std::find(wurzeln.begin(), wurzeln.end(), g->Root()) == wurzeln.end())
            wurzeln.push_back(g->Root());
    for (TEAGliederungEx* w : wurzeln) {
        if (w->MustValidateBasisGuV)
            dazu(w->BasisGuVGliederung());
        if (w->MustValidateBasisBilanz)
            dazu(w->BasisBilanzGliederung());
        for (const auto& z : w->ZusatzGliederungen())
            dazu(z.get());
    }
    // The cost type flag describes the basis alone and must be off before the same validator goes
    // on to the others.
    v.IstBasisgliederungMitKoarten = false;
    for (TEAGliederungEx* g : weitere) {
        v.EAGliederung = g;
        v.Validate();
    }
    if (v.LogCount() > 0)
        OhneWarten([&] { v.ShowLog(); });
    return v.KontenOhneZeile();
}

QString Jahresabschluss()
{
    const QString ordner = QDir(ProgExportOrdner).filePath(QStringLiteral("BWA"));
    QDir().mkpath(ordner);
    TFileDialogRequest req;
    req.title = QStringLiteral("Arbeitsmappe für den Jahresabschluss");
    req.filter = QStringLiteral("Excel-Arbeitsmappe|*.xlsx");
    req.initialDir = ordner;
    // Cancelling and confirming a blank name both end here, before any document is started.
    if (!UiServices().FileDialog(req) || req.fileName.trimmed().isEmpty())
        return QString();
    TExportEAGldXLSToDOCMgr m;
    // A bare file name is resolved against the dialog's folder, not the program's working
    // directory.
    m.FileName = QFileInfo(req.fileName).isAbsolute() ? req.fileName : QDir(req.initialDir).filePath(req.fileName);
    // The last two numbers are the end of the copied range: 3 and 26 stand for column C and row
    // 26.
    m.AddConfig(TExportEACopyConfig::QuickCreate(QStringLiteral("Deckblatt"), QStringLiteral("Deckblatt"), 1, 1, 3, 26));
    m.AddConfig(TExportEACopyConfig::QuickCreate(QStringLiteral("GuV"), QStringLiteral("GuV"), 1, 1, 5, 50));
    // A document of an earlier run may hold the user's work: a new one never replaces it.
    const QString basis = QStringLiteral("Jahresabschluss ") + QFileInfo(m.FileName).completeBaseName();
    m.DocFileName = QDir(ordner).filePath(basis + QStringLiteral(".docx"));
    // For "2023.xlsx" the first document is "Jahresabschluss 2023.docx"; if that exists,
    // "Jahresabschluss 2023 (2).docx" is tried, then "(3)" and so on.
    for (int n = 2; QFileInfo::exists(m.DocFileName); ++n)
        m.DocFileName = QDir(ordner).filePath(QStringLiteral("%1 (%2).docx").arg(basis).arg(n));
    {
        WaitStart();
        // The inner block ends the wait before the document is opened, and also when Start throws.
        const auto ende = qScopeGuard([] { WaitStop(); });
        m.Start();
    }
    OpenDoc(m.DocFileName);
    return m.DocFileName;
}

QString Vorschau(TEAGldAuswResultMgr& mgr)
{
    // A name of its own, kept while the program runs; the file stays for the user to look at.
    QTemporaryFile name(QDir(QDir::tempPath()).filePath(QStringLiteral("oxeXXXXXX.xlsx")));
    // Otherwise the destructor of QTemporaryFile would delete the file at this path, which by then
    // is the finished workbook.
    name.setAutoRemove(false);
    if (!name.open())
        throw Exception(QStringLiteral("Im temporären Ordner kann keine Datei angelegt werden."));
    const QString datei = name.fileName();
    name.close();
    // The writer keeps a file it replaces as a backup; the placeholder is none.
    QFile::remove(datei);
    TExportEAGldResultToXLSMgr exp;
    exp.SetFileName(datei);
    const auto liste = flacheListe(mgr, eaamExport);
    exp.StartQuickExport(*liste);
    return exp.FileName();
}

bool Drucken(TEAGldAuswResultMgr& mgr, const QString& bezeichnung, const QDate& von, const QDate& bis, int32_t formularID,
             bool bezeichnungDrucken, bool mitDruckfilter)
{
    // The options hold only a raw pointer to this list, so it has to live until the print dialog
    // has returned.
    const auto liste = flacheListe(mgr, eaamDruck, mitDruckfilter);
    TEAGldAuswResultDruckOptionen o;
    o.OrigList = liste.get();
    o.Bezeichnung = bezeichnung;
    o.BezeichnungDrucken = bezeichnungDrucken;
    if (AktBuchungsJahr)
        o.SetBuchungsjahr(AktBuchungsJahr);
    // An invalid date leaves the option untouched, so an open period is not passed on as a date.
    if (von.isValid())
        o.SetVon_Datum(TDateTime::FromDate(von));
    if (bis.isValid())
        o.SetBis_Datum(TDateTime::FromDate(bis));
    std::unique_ptr<TFormular> formular;
    if (formularID != 0) {
        formular = std::make_unique<TFormular>();
        formular->GetPB()->SetStatusFilter({4, 9});
        formular->SetKeyID(formularID);
        formular->GetPB()->Curr();
        // A form that cannot be read is dropped, and printing goes on with a null form just as for
        // the ID 0.
        if (formular->GetPB()->status() != 0)
            formular.reset();
    }
    // Starting values for the dialog: preview on, printer as medium. What they hold afterwards is
    // not used.
    bool vorschau = true;
    TDruckmedium medium = dmDrucker;
    return ListenDruck::DruckeMitDialog(formular.get(), EAGldAuswResultDruck::kListe, nullptr, vorschau, medium, 1, &o);
}

} // namespace EAGldAuswAusgabe
