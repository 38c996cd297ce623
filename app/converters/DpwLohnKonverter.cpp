// "DPW-LOHN (Koresplit) Schnittstelle": a ";"-separated DPW payroll export in the OEM code page
// with fixed columns. Rows of one period and account pair form one line wherever they stand in
// the file; missing profit centres, cost centres and cost types are created and named to the
// user. The options come from the program folder's VeltaraImportDPW.cfg and the export folder's
// VeltaraImport.cfg, edited in the form "DPW Lohn Import".

#include "app/converters/DpwKonverter.h"

#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitDateUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <optional>

namespace {

// The dialog writes its options under this section and these keys, and the conversion reads them
// back through the same constants. A renamed key would therefore leave existing cfg files without
// effect, because a missing key simply gives its default.
const QString kDefault = QStringLiteral("Default");
const QString kBelegkreis = QStringLiteral("BelegkreisIstProfitcenter");
const QString kKoartIgnorieren = QStringLiteral("KostenartIgnorieren");
const QString kProgrammDatei = QStringLiteral("VeltaraImportDPW.cfg");
const QString kExportDatei = QStringLiteral("VeltaraImport.cfg");

// "DPW Lohn Import": the two options beside the export.
class TfmVtlImportConverterConfigDPWLohn : public TfmVtlImportConverterConfigBase {
public:
    // The form is built in code with fixed positions. The widgets get the dialog as parent, so Qt
    // deletes them with it and the raw pointers below own nothing.
    explicit TfmVtlImportConverterConfigDPWLohn(QWidget* owner) : TfmVtlImportConverterConfigBase(owner)
    {
        setObjectName(QStringLiteral("fmVtlImportConverterConfigDPWLohn"));
        setWindowTitle(QStringLiteral("DPW Lohn Import"));
        resize(300, 140);
        cbBelegkreisIstProfitcenter = new QCheckBox(QStringLiteral("Belegkreis als Profitcenter verwenden"), this);
        cbBelegkreisIstProfitcenter->setObjectName(QStringLiteral("cbBelegkreisIstProfitcenter"));
        cbBelegkreisIstProfitcenter->setGeometry(10, 10, 280, 21);
        lbBelegart = new QLabel(QStringLiteral("Belegart:"), this);
        lbBelegart->setObjectName(QStringLiteral("lbBelegart"));
        lbBelegart->setGeometry(10, 40, 80, 21);
        edBelegart = new QLineEdit(QStringLiteral("LV"), this);
        edBelegart->setObjectName(QStringLiteral("edBelegart"));
        edBelegart->setGeometry(95, 40, 100, 21);
        lbBelegart->setBuddy(edBelegart);
        cbKoartIgnore = new QCheckBox(QStringLiteral("Kostenart ignorieren"), this);
        cbKoartIgnore->setObjectName(QStringLiteral("cbKoartIgnore"));
        cbKoartIgnore->setGeometry(10, 70, 280, 21);
        nbOk = new QPushButton(QStringLiteral("&OK"), this);
        nbOk->setObjectName(QStringLiteral("nbOk"));
        nbOk->setGeometry(140, 105, 75, 25);
        nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
        nbCancel->setObjectName(QStringLiteral("nbCancel"));
        nbCancel->setGeometry(220, 105, 75, 25);
        setTabOrder(cbBelegkreisIstProfitcenter, edBelegart);
        setTabOrder(edBelegart, cbKoartIgnore);
        setTabOrder(cbKoartIgnore, nbOk);
        setTabOrder(nbOk, nbCancel);
        ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
        ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    }

    QString KonfigDatei() const override { return QFileInfo(fDatei).absoluteDir().filePath(kExportDatei); }

    // The program folder's file first, then the export folder's over it.
    void Load() override
    {
        // Start from fixed values, so that a second Load does not inherit what the user had ticked
        // before.
        cbBelegkreisIstProfitcenter->setChecked(false);
        cbKoartIgnore->setChecked(false);
        edBelegart->setText(QStringLiteral("LV"));
        // With vorgaben set, a key the file lacks keeps what the form already shows; without it, a
        // missing key gives false or an empty text. Example: the program file ticks
        // KostenartIgnorieren and the export folder's file does not name it, so the box stays
        // ticked after both reads.
        const auto lesen = [&](const QString& datei, bool vorgaben) {
            const TIniFile ini(datei, TIniFile::TLesen::Einmal);
            cbBelegkreisIstProfitcenter->setChecked(ini.ReadBool(kDefault, kBelegkreis, vorgaben && cbBelegkreisIstProfitcenter->isChecked()));
            cbKoartIgnore->setChecked(ini.ReadBool(kDefault, kKoartIgnorieren, vorgaben && cbKoartIgnore->isChecked()));
            edBelegart->setText(ini.ReadString(kDefault, QStringLiteral("Belegart"), vorgaben ? edBelegart->text() : QString()));
        };
        if (QFileInfo::exists(ProgOrdnerINST + kProgrammDatei))
            lesen(ProgOrdnerINST + kProgrammDatei, false);
        // Read last, so a key present in the export folder's file wins over the program folder's.
        lesen(KonfigDatei(), true);
    }
    void Save() override
    {
        // Written to the export folder only; the program folder's file is read but not changed
        // here. Exports in different folders can thus carry different options.
        TIniFile ini(KonfigDatei());
        ini.WriteBool(kDefault, kBelegkreis, cbBelegkreisIstProfitcenter->isChecked());
        ini.WriteBool(kDefault, kKoartIgnorieren, cbKoartIgnore->isChecked());
        ini.UpdateFile();
    }

    QCheckBox *cbBelegkreisIstProfitcenter = nullptr, *cbKoartIgnore = nullptr;
    QLabel* lbBelegart = nullptr;
    QLineEdit* edBelegart = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr;
};

class TVtlImportConverter_DPW_LH : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return Dpw::FriendlyNameLH; }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungen Datei:", "Alle Datein|*.*"); }
    TVtlConfigFormFactory GetConfigFormClass() const override
    {
        return [](QWidget* owner) -> std::unique_ptr<TfmVtlImportConverterConfigBase> { return std::make_unique<TfmVtlImportConverterConfigDPWLohn>(owner); };
    }

    // ConvertJournal is static and gets no converter object, so what a run has to remember lives
    // in its TLauf.
    void ConvertFiles() override { Dpw::JournalKonvertieren(*this, ConvertJournal, true); }

private:
    struct TZeile {
        QStringList f;
        int nr = 0; // the line in the file, for messages
        // Columns count from 1, as in the messages and calls below, so Feld(23) reads index 22. A
        // row that is too short gives an empty text for the columns it lacks, which then counts as
        // a field left blank.
        QString Feld(int spalte) const { return f.value(spalte - 1); }
    };
    // The state of one conversion: master data, translation file, options and the records created
    // so far. It is made anew in ConvertJournal, so nothing carries over to the next export.
    struct TLauf {
        Dpw::TStammdaten stamm;
        std::unique_ptr<TIniFile> uebersetzung;
        bool belegkreisIstPC = false, koartIgnorieren = false;
        QString angelegt;
        QSet<QString> vorhanden; // cost master records known to exist, "<kind> <code>"
    };

    // Reads the options straight from the files, not from the dialog, so a conversion works
    // without the form having been opened.
    static void optionenLesen(const QString& ein, TLauf& lauf)
    {
        QStringList dateien;
        if (QFileInfo::exists(ProgOrdnerINST + kProgrammDatei))
            dateien << ProgOrdnerINST + kProgrammDatei;
        const QString hier = QFileInfo(ein).absoluteDir().filePath(kExportDatei);
        if (QFileInfo::exists(hier))
            dateien << hier;
        for (const QString& d : dateien) {
            const TIniFile ini(d, TIniFile::TLesen::Einmal);
            // The files are joined by "or": an option is on as soon as one of them switches it on,
            // and a false in the second file does not take back a true from the first.
            lauf.belegkreisIstPC = lauf.belegkreisIstPC || ini.ReadBool(kDefault, kBelegkreis, false);
            lauf.koartIgnorieren = lauf.koartIgnorieren || ini.ReadBool(kDefault, kKoartIgnorieren, false);
        }
        lauf.uebersetzung = Dpw::IniBeiExport(ein, kExportDatei, kProgrammDatei);
    }

    // Works in three passes: read all rows, group them by key, then post group after group. The
    // grouping needs the whole file in memory, because rows that belong together may stand far
    // apart.
    static void ConvertJournal(const QString& ein, TVtlTextWriter& w)
    {
        TLauf lauf;
        optionenLesen(ein, lauf);
        // The groups below hold pointers into this vector, so it must not grow or be reordered
        // once grouping has begun.
        std::vector<TZeile> zeilen;
        {
            TVtlTextReader r(ein);
            QString z;
            bool kopf = true;
            while (r.ReadLine(z)) {
                // The exchange is true for the first line only, so the header is dropped whatever
                // it contains, even when it is blank. Later lines are skipped just when they are
                // blank.
                if (std::exchange(kopf, false) || z.trimmed().isEmpty())
                    continue;
                // Converted from the OEM code page before splitting, so that the fields and the
                // texts taken from them are already in the form the journal and the master data
                // use. The line number is kept here because skipped lines make the position in the
                // vector differ from the line in the file.
                TZeile zeile {CsvTeilen(OemToAnsiStr(z), u';', u'"'), r.Zeile()};
                for (QString& s : zeile.f)
                    s = s.trimmed();
                zeilen.push_back(std::move(zeile));
            }
        }
        const QString datei = QFileInfo(ein).fileName();
        // Runs one step for a row and turns an Exception into an EConvertError that names file and
        // line. Both the key building and the posting go through it, since both can fail on a bad
        // year or month.
        const auto mitZeile = [&](const TZeile& z, const std::function<void()>& tun) {
            try {
                tun();
            } catch (const Exception& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(datei).arg(z.nr).arg(e.Message()));
            }
        };
        // The groups in the order of their first rows, each with its rows in file order.
        std::vector<std::vector<const TZeile*>> gruppen;
        // Maps a key to its position in gruppen. The hash has no dependable order of its own, so
        // the order of output comes from the vector. Rows with the keys A, B, A give A=0 and B=1,
        // and the groups hold rows 1 and 3, then row 2.
        QHash<QString, size_t> index;
        for (const TZeile& z : zeilen)
            mitZeile(z, [&] {
                const QString s = schluessel(lauf, z);
                auto it = index.constFind(s);
                if (it == index.constEnd()) {
                    // The size is taken before the new group is appended, which makes it the index
                    // of that group. Swapping the two statements would point one past the end.
                    it = index.insert(s, gruppen.size());
                    gruppen.emplace_back();
                }
                gruppen[*it].push_back(&z);
            });
        // Counts written lines across the groups; posten raises it when a group gets its line, so
        // groups without an amount leave no gap.
        int lfndNr = 0;
        for (const auto& g : gruppen) {
            // Stays empty until a row with a non-zero amount arrives. A group made up of zero rows
            // therefore writes nothing.
            std::optional<TVtlBewImportLine> l;
            std::vector<TKostenanteil> kore;
            for (const TZeile* z : g)
                mitZeile(*z, [&] { posten(lauf, *z, l, kore, lfndNr); });
            // Written after the last row of the group, because until then posten may still change
            // the line and its cost shares.
            if (l)
                Dpw::ZeileSchreiben(w, *l, kore);
        }
        // One message for the whole run, reached only when no row has raised.
        if (!lauf.angelegt.isEmpty())
            UiServices().MessageDlg(lauf.angelegt, mtInformation, MsgBtn(mbOK), 0);
    }

    // The profit centre a row's column 3 gives (none unless the option says so).
    static QString profitcenter(const TLauf& lauf, const TZeile& z)
    {
        return lauf.belegkreisIstPC && !Dpw::LeerOderNull(z.Feld(3)) ? z.Feld(3) : QString();
    }
    // Translates an account in the context of its row: the profit centre and cost centre go into
    // the look-up together with the number. Only the number is returned; the other two are local
    // copies, and posten fetches their translation separately.
    static QString konto(const TLauf& lauf, const TZeile& z, QString nr)
    {
        QString pc = profitcenter(lauf, z), kst = z.Feld(5);
        Dpw::TranslatePRFKST(lauf.uebersetzung.get(), pc, kst, nr);
        return nr;
    }
    static int jahr(const TZeile& z) { return Dpw::Zahl(z.Feld(9), QStringLiteral("Jahr")); }
    static int monat(const TZeile& z) { return Dpw::Zahl(z.Feld(10), QStringLiteral("Monat")); }
    // Zero-padded to four and two digits, so year 2024 and month 3 give "202403". The same text
    // later serves as the document number.
    static QString periode(const TZeile& z) { return QStringLiteral("%1%2").arg(jahr(z), 4, 10, QLatin1Char('0')).arg(monat(z), 2, 10, QLatin1Char('0')); }

    static QString schluessel(const TLauf& lauf, const TZeile& z)
    {
        // Uses the accounts as translated, so different numbers that translate to one account can
        // share a line. A blank account is not yet replaced here by the document type's account;
        // posten does that.
        return QStringLiteral("%1 %2 %3 %4 %5").arg(periode(z), konto(lauf, z, z.Feld(23)), konto(lauf, z, z.Feld(24)), z.Feld(9), z.Feld(10));
    }

    // Checks a row and adds it to its group's line. Document type, accounts, amount and date are
    // checked before the zero test, so a row with amount 0 still stops the run when one of them is
    // invalid.
    static void posten(TLauf& lauf, const TZeile& z, std::optional<TVtlBewImportLine>& l, std::vector<TKostenanteil>& kore, int& lfndNr)
    {
        // Column 3 has two meanings. With the option on it is the profit centre, and the document
        // type is LV; with the option off it is the document type, and LV stands in when it is
        // blank.
        const QString code = lauf.belegkreisIstPC || Dpw::LeerOderNull(z.Feld(3)) ? QStringLiteral("LV") : z.Feld(3);
        const Dpw::TStammdaten::TBelegart& ba = lauf.stamm.BelegartPruefen(code);
        // Gives the account of one side, from column 23 for debit or 24 for credit. A blank column
        // takes the document type's account, which then passes through translation and check like
        // one from the file.
        const auto seite = [&](int spalte) {
            QString nr = z.Feld(spalte);
            if (Dpw::LeerOderNull(nr)) {
                if (ba.sachkonto.isEmpty())
                    throw EValidationViolation(QStringLiteral("In der Belegart %1 ist kein Sachkonto hinterlegt!").arg(ba.bezeichnung));
                nr = ba.sachkonto;
            }
            nr = konto(lauf, z, nr);
            lauf.stamm.KontoPruefen(nr);
            return nr;
        };
        const QString soll = seite(23), haben = seite(24);
        // A missing amount is an error, while an amount of 0 is accepted and skipped further down.
        if (z.Feld(19).isEmpty())
            throw EConvertError(QStringLiteral("Kein Betrag"));
        Currency a = Dpw::Betrag(z.Feld(19));
        // The minus in column 14 counts only when the file names no credit account. An amount of
        // 100 with "-" and a blank column 24 becomes -100; with an account in column 24 it stays
        // 100. The raw column is tested, because haben has already been filled in by now.
        if (z.Feld(14) == QLatin1String("-") && Dpw::LeerOderNull(z.Feld(24)))
            a = -a;
        // The export gives only year and month, so the posting is dated at the month's end: 2024
        // and 2 give 29 February 2024.
        const TDateTime datum = LastDayOfMonth(erster(z));
        if (a == Currency())
            return;
        if (!l) {
            l.emplace();
            l->SetInt(QStringLiteral("Lfnd_Nr"), ++lfndNr);
        }
        // Set again for each row that counts, so where rows of a group differ, for instance in the
        // text of column 8, the last non-zero row decides.
        l->Set(QStringLiteral("Belegnummer"), periode(z));
        l->Set(QStringLiteral("Soll_Konto"), soll);
        l->Set(QStringLiteral("Haben_Konto"), haben);
        l->Set(QStringLiteral("Buchungstext"), z.Feld(8));
        l->SetMwstProzent(Currency(-1));
        l->Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
        l->Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("J"));
        l->Set(QStringLiteral("Belegart"), ba.bezeichnung);
        l->SetDatum(QStringLiteral("Belegdatum"), datum);

        // Here the translated profit centre and cost centre are wanted and no account, so an empty
        // variable fills the third place.
        QString pc = profitcenter(lauf, z), kst = z.Feld(5), keinKonto;
        Dpw::TranslatePRFKST(lauf.uebersetzung.get(), pc, kst, keinKonto);
        const QString koa = Dpw::LeerOderNull(z.Feld(7)) || lauf.koartIgnorieren ? QString() : z.Feld(7);
        // The records must exist before Buchen posts to them. Profit and cost centres have no text
        // in the export and get their code as description; a cost type gets the text of column 8.
        anlegen<TProfitcenter>(lauf, "Profitcenter", pc, pc);
        anlegen<TKostenstelle>(lauf, "Kostenstelle", kst, kst);
        anlegen<TKostenart>(lauf, "Kostenart", koa, z.Feld(8));
        Dpw::Buchen(lauf.stamm, {soll, haben, a, kst, lauf.belegkreisIstPC ? pc : QString(), koa, z.Feld(18), datum}, *l, kore);
    }

    static TDateTime erster(const TZeile& z)
    {
        TDateTime d;
        // The first of the month exists in every valid month, so a failure means a wrong year or
        // month. The message quotes the raw columns, not the parsed numbers.
        if (!TDateTime::TryEncodeDate(jahr(z), monat(z), 1, d))
            throw EConvertError(QStringLiteral("Monat %1/%2 ist ungültig").arg(z.Feld(10), z.Feld(9)));
        return d;
    }

    // A cost master record of that code, created with the description when the client lacks it.
    template <class R>
    static void anlegen(TLauf& lauf, const char* art, const QString& code, const QString& bezeichnung)
    {
        // The kind is part of the key, because a cost centre 100 and a profit centre 100 are
        // separate records.
        const QString schluessel = QLatin1String(art) + u' ' + code;
        if (code.isEmpty() || lauf.vorhanden.contains(schluessel))
            return;
        // Noted before the look-up, so each code costs at most one query per run, whether it was
        // found or had to be created.
        lauf.vorhanden.insert(schluessel);
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyCode(code);
        r.GetPB()->Curr();
        // A status of 0 alone is not enough: the record read must also carry exactly this code.
        // Trimmed, so that padding in the stored code does not make it look missing.
        if (r.GetPB()->status() == 0 && r.LCode().trimmed() == code)
            return;
        RunInTransaction([&] {
            R n;
            n.Init();
            n.SCode(code);
            n.SBezeichnung(bezeichnung);
            n.GetPB()->Insert();
            // The code is compared after the insert as well, so a record that did not take it over
            // unchanged, for instance shortened, counts as a failure and not as created.
            if (n.GetPB()->status() != 0 || n.LCode().trimmed() != code)
                throw EValidationViolation(QStringLiteral("%1 %2 kann nicht angelegt werden").arg(QLatin1String(art), code));
        });
        // Collected for the message at the end of the run. Cost centre 100 adds the line
        // "Kostenstelle: 100 100 angelegt", as its code is also its description.
        lauf.angelegt += QStringLiteral("%1: %2 %3 angelegt\n").arg(QLatin1String(art), code, bezeichnung);
    }
};

} // namespace

namespace Konverter {
void DpwLohnRegistrieren()
{
    // Registers a factory, so each request gets a fresh converter. The name is the one
    // GetFriendlyName returns.
    VtlImpCreatorMgr::RegisterImportConverter(Dpw::FriendlyNameLH, [] { return std::make_unique<TVtlImportConverter_DPW_LH>(); });
}
} // namespace Konverter
