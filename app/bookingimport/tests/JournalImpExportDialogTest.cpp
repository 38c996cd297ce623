// The journal dialog's rows offer the import/exporters the shipped configuration registers for
// their record kinds, and its level rule tells sub-lines from records of their own by the first
// value of the line.

#include "app/bookingimport/ImpExportJournal2Dialog.h"
#include "app/bookingimport/JournalImpExportDialog.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/bookingimport/tests/KonfigurierterImport.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpFormat.h"
#include "app/kore/tests/KoreFixture.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

class JournalDialogZeilen : public KoreBuchung {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        TabellenKlassenRegistrieren();
        konfiguration = std::make_unique<TKonfigurierterImport>();
    }
    void TearDown() override
    {
        konfiguration.reset();
        KoreBuchung::TearDown();
    }
    std::unique_ptr<TKonfigurierterImport> konfiguration;
};

TEST_F(JournalDialogZeilen, EachRowOffersTheImportExportersOfItsRecordKind)
{
    struct Fall {
        int zeile;
        const char* erwartet;
        const char* kennung;
        int ebene;
    };
    for (const Fall& f : {Fall {TfmJournalImpExport::zJournal, "JOURNALZEILE_BUCHUNGSDATEI", "Journal", 1},
                          Fall {TfmJournalImpExport::zKore, "ZFT_Kore_Bewegung", "Kore-Journal", 2},
                          Fall {TfmJournalImpExport::zOP, "ZFT_OP_Bewegung", "OP-Journal", 2}}) {
        const TRecordClassInfo* cls = TfmJournalImpExport::ZeilenKlasse(f.zeile);
        ASSERT_NE(cls, nullptr) << f.zeile;
        EXPECT_TRUE(GetRegisteredDataNames(cls).contains(QString::fromLatin1(f.erwartet))) << GetRegisteredDataNames(cls).join(u',').toStdString();
        EXPECT_EQ(TfmJournalImpExport::ZeilenKennung(f.zeile), QString::fromLatin1(f.kennung));
        EXPECT_EQ(TfmJournalImpExport::ZeilenEbene(f.zeile), f.ebene);
    }
    // The shipped configuration has no import/exporter of the VAT returns themselves.
    const TRecordClassInfo* uva = TfmJournalImpExport::ZeilenKlasse(TfmJournalImpExport::zUVA);
    EXPECT_TRUE(uva == nullptr || GetRegisteredDataNames(uva).isEmpty());
    // Every record kind of the second dialog is a table of the client.
    for (const QString& t : TfmImpExportJournal2::Tabellen())
        EXPECT_NE(JournalImpExportDialog::KlasseDerTabelle(t), nullptr) << t.toStdString();
}

TEST_F(JournalDialogZeilen, ACostOrOpenItemLineIsASubLineOnlyWhenItsFirstValueIsF)
{
    TBaseImpExpFormat format(QStringLiteral("ZFT_Kore_Bewegung"));
    format.InitFieldList(QStringLiteral("ZFT_Kore_Bewegung"));
    QStringList felder;
    for (const TImpExportFieldInfo& f : format.FieldList)
        if (!f.StaticField)
            felder << f.FieldName;
    ASSERT_GE(felder.size(), 2);
    format.SetFieldDelimiterEx(QStringLiteral("TAB"));
    format.AddColumn(felder[0]);
    format.AddColumn(felder[1]);
    struct Fall {
        const char* zeile;
        int32_t vorher;
        int32_t nachher;
    };
    for (const Fall& f : {Fall {" f \t12", 2, 2}, Fall {"F\t12", 2, 2}, Fall {"K\t12", 2, 1}, Fall {"FF\t12", 2, 1},
                          Fall {"\t12", 2, 1}, Fall {"K\t12", 1, 1}, Fall {"f\t12", 1, 1}}) {
        int32_t level = f.vorher;
        TBaseImpExpFormat* fm = &format;
        TfmJournalImpExport::CalcDeep(QString::fromLatin1(f.zeile), level, fm);
        EXPECT_EQ(level, f.nachher) << f.zeile << " at level " << f.vorher;
        EXPECT_EQ(fm, &format);
    }
    // A line the format's first column does not reach keeps no "F": a record of its own.
    TBaseImpExpFormat zweite(QStringLiteral("ZFT_Kore_Bewegung"));
    zweite.InitFieldList(QStringLiteral("ZFT_Kore_Bewegung"));
    zweite.SetFieldDelimiterEx(QStringLiteral("TAB"));
    zweite.AddColumn(felder[1]);
    int32_t level = 2;
    TBaseImpExpFormat* fm = &zweite;
    TfmJournalImpExport::CalcDeep(QStringLiteral("F"), level, fm);
    EXPECT_EQ(level, 1);
}

// The VAT row lets "Export" and "Import" on when the journal and cost rows have formats, even
// when the open-item row has none; the open-item row wants the journal and cost rows.
TEST_F(JournalDialogZeilen, TheModesFollowTheFormatsOfEachRowsTwoPartnerRows)
{
    // The shipped configuration has no VAT-return import/exporter: one of the test's own.
    auto* t = new TImpExporterTableConfig;
    t->DataName = QStringLiteral("UVA_TEST");
    t->DictionaryName = QStringLiteral("Mandant");
    t->TableName = QStringLiteral("UVA");
    t->ImpExporterFriendlyClassName = QStringLiteral("Base");
    auto* feld = new TImpExporterFieldConfig;
    feld->Name = QStringLiteral("ID");
    t->AddFieldConfig(feld);
    konfiguration->config->AddTableConfig(t);
    t->RegisterConfig();
    std::vector<std::unique_ptr<TBaseImpExpFormat>> formate;
    // The journal row starts on the first of the sorted names, the movement lines' one.
    for (const char* ie : {"JOURNALZEILE_BEWEGUNGEN", "ZFT_Kore_Bewegung", "UVA_TEST"}) {
        formate.push_back(std::make_unique<TBaseImpExpFormat>(QString::fromLatin1(ie)));
        formate.back()->FormatName = QStringLiteral("Test");
        RegisterFormat(formate.back().get());
    }
    const auto weg = qScopeGuard([] {
        for (const char* ie : {"JOURNALZEILE_BEWEGUNGEN", "ZFT_Kore_Bewegung", "UVA_TEST"})
            UnregisterImpExpFormat(QString::fromLatin1(ie), QStringLiteral("Test"));
    });
    {
        TfmJournalImpExport d;
        d.FormShow();
        // The open-item row's shipped formats taken out for this test: that row then has none.
        const QString opIE = d.lbImpExporterOP->currentText();
        std::vector<TBaseImpExpFormat*> weggenommen;
        for (const QString& n : GetImpExpFormatNames(opIE)) {
            weggenommen.push_back(FindImpExpFormat(opIE, n));
            UnregisterImpExpFormat(opIE, n);
        }
        d.ImpExporterChange(TfmJournalImpExport::zOP);
        d.ImpExporterChange(TfmJournalImpExport::zUVA);
        ASSERT_EQ(d.lbImpExporterUVA->currentText(), QStringLiteral("UVA_TEST"));
        EXPECT_EQ(d.lbFormatUVA->currentText(), QStringLiteral("Test"));
        EXPECT_TRUE(d.lbFormatOP->currentText().isEmpty());
        EXPECT_FALSE(d.lbFormatOP->isEnabled());
        // The VAT row came last: the journal and cost rows have formats.
        EXPECT_TRUE(d.cbImport->isEnabled());
        EXPECT_TRUE(d.cbStdExport->isEnabled());
        d.ImpExporterChange(TfmJournalImpExport::zOP);
        EXPECT_FALSE(d.cbImport->isEnabled()) << "the open-item row has no format";
        d.ImpExporterChange(TfmJournalImpExport::zJournal);
        EXPECT_FALSE(d.cbImport->isEnabled()) << "the journal row wants the open-item row's format too";
        d.ImpExporterChange(TfmJournalImpExport::zUVA);
        EXPECT_TRUE(d.cbImport->isEnabled());
        EXPECT_TRUE(d.Reihen[TfmJournalImpExport::zUVA].aendern->isEnabled());
        EXPECT_FALSE(d.Reihen[TfmJournalImpExport::zOP].aendern->isEnabled());
        for (TBaseImpExpFormat* f : weggenommen)
            if (f)
                RegisterFormat(f);
        TCloseAction a = caHide;
        d.FormClose(a);
    }
    // Nothing was changed: nothing of the dialog stays registered.
    EXPECT_EQ(glbImpExpKonfiguration, nullptr);
}

} // namespace
