/*
 * Carries out one export run: it builds the structure from the column configuration and the
 * options, then hands it to the writer of the chosen format. StarteExportVonKonfig owns the
 * structure for the length of the run and publishes it through fLauf, which StarteExport requires
 * and the text writer reads. Separately, two formula environments, each built on first use, let
 * formulas be checked without a run and without data.
 */
#include "app/extendedstructures/ErwGliederungExport.h"

#include "app/structureeditors/FSachTree.h"

#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

TErwGliederungExportMgr::TErwGliederungExportMgr() = default;
TErwGliederungExportMgr::~TErwGliederungExportMgr() = default;

// Only columns with a width count n down: with widths 3, 0 and -1, n = 1 finds the third entry.
// The pointer leads into ColumnConfig and is lost when that list changes.
const TErwGliederungExportColumnConfigItem* TErwGliederungExportMgr::GetVisibleColumnConfig(int n) const
{
    for (const TErwGliederungExportColumnConfigItem& c : ColumnConfig)
        if (c.Breite != Currency() && n-- == 0)
            return &c;
    return nullptr;
}

std::unique_ptr<TErwGliederungMgr> TErwGliederungExportMgr::ErstelleGliederung() const
{
    auto m = std::make_unique<TErwGliederungMgr>();
    m->SVonDatum(VonDatum);
    m->SBisDatum(BisDatum);
    m->DruckOhneDetails = OhneDetails;
    m->DruckOhneSummentexte = OhneSummentext;
    m->DruckOhneUeberschriften = OhneUeberschriften;
    if (const TSCBuchungsjahr* bj = m->Scm().JahrByDate(BisDatum))
        m->SBuchungsjahr(bj);
    // The structure takes in the accounts opened or changed since it was last edited.
    WaitInfo(0, QStringLiteral("Stammdatenänderungen Suchen..."));
    TfmSachTree::updateNewRoot(fGliederschluessel);
    WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Berechne..."));

    m->New();
    TErwGliederungTreeItem* top = m->Root()->AddSubItem();
    WaitInfo(0, QStringLiteral("Daten lesen..."));
    TBaseGliederschluessel g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(fGliederschluessel);
    g.GetPB()->Curr();
    // Stops the run before any column is built or any file is touched.
    if (g.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Die Gliederung %1 ist nicht vorhanden.").arg(fGliederschluessel));
    top->SGliederschluessel(&g);
    top->UpdateGliederschluessel();

    WaitInfo(0, QStringLiteral("Spalten einfügen..."));

    for (const TErwGliederungExportColumnConfigItem& c : ColumnConfig) {
        // Skipped columns leave no gap, so the columns are added in the order in which
        // GetVisibleColumnConfig counts them.
        if (c.Breite == Currency())
            continue;
        TErwGliederungColumnItem* col = m->Root()->AddColumn();
        col->SDaten(c.DetailFormel);
        m->Root()->UpdateNewColumn();
        // The two zero-value switches are handed over negated, because the configuration stores
        // them the other way round from this call.
        col->UpdateFormula(c.UeberschriftFormel, c.DetailFormel, c.SummenFormel, c.Formatierung, !c.NullWerteBeiDetails,
                           !c.NullWerteBeiSummen, c.TextSpalte ? -1 : 0);
    }
    return m;
}

void TErwGliederungExportMgr::StarteExportVonKonfig()
{
    // The caller's wait window, without progress; its cancel button ends the run at the next text.
    WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Berechne..."));
    WaitEnableAbort();
    {
        const std::unique_ptr<TErwGliederungMgr> m = ErstelleGliederung();
        fLauf = m.get();
        // Declared after m and therefore destroyed before it: fLauf is null again by the time the
        // structure is freed, also when the export throws.
        struct Zurueck {
            TErwGliederungMgr*& p;
            ~Zurueck() { p = nullptr; }
        } zurueck {fLauf};
        StarteExport();
    }
    // Pending events are handled only after the block, when fLauf is null and the structure is
    // gone.
    QCoreApplication::processEvents();
}

void TErwGliederungExportMgr::StarteExport()
{
    Assert(fLauf != nullptr, QStringLiteral("Kein Export gestartet"));
    const QString ordner = QFileInfo(ExportFileName).absolutePath();
    // mkpath also succeeds for a folder that already exists, so only a real failure throws.
    if (!QDir().mkpath(ordner))
        throw EFCreateError(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(ordner));
    if (ExportArt == egeaText)
        StarteTextExport();
    else if (ExportArt == egeaWord)
        StarteWordExport();
}

QString ErwGliederungTextZelle(const QString& text)
{
    // The pair is tried first, so a Windows line break becomes one space: "A\r\nB" gives "A B",
    // not two spaces between the letters.
    static const QRegularExpression trenner(QStringLiteral("\r\n|[\t\r\n]"));
    QString s = text;
    return s.replace(trenner, QStringLiteral(" "));
}

void TErwGliederungExportMgr::StarteTextExport()
{
    WaitInfo(0, QStringLiteral("Liste berechnen..."));
    // The cells are evaluated here, before the target file is opened.
    const TErwGliederungDruckItemList liste = ErwGliederungCreateDruckItemList(*fLauf);
    WaitInfo(0, QStringLiteral("Txt Export..."));
    // Written aside and put in place at the end: a failed run leaves no partial file.
    QSaveFile datei(ExportFileName);
    if (!datei.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2").arg(ExportFileName, datei.errorString()));
    const auto kodierung = TTextEncoding::Ansi();
    for (const TErwGliederungDruckItem& r : liste) {
        // A sum row of level 0 with the cells "Aktiva" and "100" becomes S, 1, Aktiva, 100,
        // separated by tabs. Underlines and page breaks have no place in this format and are left
        // out.
        QString zeile = r.Art + QLatin1Char('\t') + QString::number(r.Level + 1);
        for (const TErwGliederungDruckItemText& t : r.Items)
            zeile += QLatin1Char('\t') + ErwGliederungTextZelle(t.Text);
        const QByteArray b = kodierung->GetBytes(zeile + QStringLiteral("\r\n"));
        if (datei.write(b) != b.size())
            throw EWriteError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(ExportFileName, datei.errorString()));
    }
    if (!datei.commit())
        throw EWriteError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(ExportFileName, datei.errorString()));
}

namespace {

// Answers every request for an object with an empty instance. A formula can thus be checked
// against the class given at registration, while there is no object to read a value from.
void keineInstanz(const QString&, TInstance& instance, TPropCache*& cache)
{
    instance = TInstance();
    cache = nullptr;
}

void grundObjekte(TFormula& f)
{
    f.AddCalculatedObject(QStringLiteral("System"), TErwGliederungExprAllgemeineDaten::StaticClass(), keineInstanz);
    f.AddCalculatedObject(QStringLiteral("Konfiguration"), TErwGliederungMgr::StaticClass(), keineInstanz);
}

} // namespace

// Built once and reused, so callers share one environment that belongs to this manager. The null
// cell passed to Registrieren makes the functions known but keeps them from computing.
TFormula& TErwGliederungExportMgr::EditFormula()
{
    if (!fEdit) {
        fEdit = std::make_unique<TFormula>();
        grundObjekte(*fEdit);
        for (const char* n : {"Basis_1", "Basis_2", "Basis_3", "Daten"})
            fEdit->AddCalculatedObject(QString::fromLatin1(n), TErwGliederungExprCalculatedDaten::StaticClass(), keineInstanz);
        ErwGliederungFunktionen::Registrieren(*fEdit, nullptr);
    }
    return *fEdit;
}

// Table headings belong to no line, so "Daten", the "Basis" variables and the cell functions are
// not registered here, just as in TErwGliederungMgr::HeaderFormula.
TFormula& TErwGliederungExportMgr::HeaderEditFormula()
{
    if (!fHeaderEdit) {
        fHeaderEdit = std::make_unique<TFormula>();
        grundObjekte(*fHeaderEdit);
    }
    return *fHeaderEdit;
}
