// The journal search window as an MDI child of a real root form, typed into with keys as the
// window system delivers them: leaving a changed "from" proposes the "to", F12 searches and
// hands the list to the result display.

#include "BuchenTasten.h"
#include "JournalSucheFixture.h"

#include "app/booking/FJournalSuche.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

class FJournalSucheTest : public JournalSucheFixture {
protected:
    void SetUp() override
    {
        JournalSucheFixture::SetUp();
        if (HasFatalFailure())
            return;
        previous = SetUiServices(&ui);
        mainForm = TFormBase::CreateForm<BuchenHauptform>();
        Application().SetMainForm(mainForm);
        mainForm->Show();
        JournalSucheErgebnisAnzeigen() = [this](TfmJournalSuche*, TJournalList* jl) {
            ++anzeigen;
            ergebnis = gefunden(*jl);
        };
    }
    void TearDown() override
    {
        JournalSucheErgebnisAnzeigen() = nullptr;
        JournalSucheFilterQuelle() = TJournalSucheFilterQuelle();
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        Application().SetMainForm(nullptr);
        delete mainForm;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetUiServices(previous);
        JournalSucheFixture::TearDown();
    }

    void key(int k, const QString& text = QString(), Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        BuchenTaste(mainForm, k, text, mod);
    }
    void type(const QString& text) { BuchenTippen(mainForm, text); }
    TfmJournalSuche* oeffnen()
    {
        auto* f = new TfmJournalSuche;
        TFormBase::ConstructMDIChild(f);
        f->Show();
        BuchenAktivieren(mainForm);
        f->edKontoVon->setFocus();
        QApplication::processEvents();
        return f;
    }

    TScriptedUiServices ui;
    BuchenHauptform* mainForm = nullptr;
    TUiServices* previous = nullptr;
    int anzeigen = 0;
    QStringList ergebnis;
};

TEST_F(FJournalSucheTest, TypedCriteriaProposeTheirUpperBoundsAndF12Searches)
{
    const struct {
        const char* konto;
        const char* datum;
        const char* kontoBis;
        const char* datumBis;
        QStringList gefunden;
    } faelle[] = {
        {"12", "01.01.2024", "12", "31.01.2024", {"V1"}},
        {"28", "05.02.2024", "28", "05.02.2024", {"V2"}},
        {"", "01.03.2024", "", "31.03.2024", {"V3"}},
        {"4", "", "4", "", {"V1", "V2"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.konto << " / " << f.datum);
        TfmJournalSuche* w = oeffnen();
        ASSERT_EQ(QApplication::focusWidget(), w->edKontoVon);
        type(QString::fromLatin1(f.konto));
        key(Qt::Key_Tab);
        EXPECT_EQ(w->edKontoBis->text(), QString::fromLatin1(f.kontoBis));
        EXPECT_EQ(QApplication::focusWidget(), w->edKontoBis);
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w->edBelegdatumVon);
        type(QString::fromLatin1(f.datum));
        key(Qt::Key_Tab);
        EXPECT_EQ(w->edBelegdatumBis->text(), QString::fromLatin1(f.datumBis));
        const int vorher = anzeigen;
        key(Qt::Key_F12);
        EXPECT_EQ(anzeigen, vorher + 1) << "F12 starts the search";
        EXPECT_EQ(ergebnis, f.gefunden);
        // A second search on the same window starts from an empty list.
        key(Qt::Key_F12);
        EXPECT_EQ(ergebnis, f.gefunden);
        w->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FJournalSucheTest, ADateLeftEmptyEmptiesItsUpperBound)
{
    TfmJournalSuche* w = oeffnen();
    w->edBelegdatumVon->setText(QStringLiteral("10.01.2024"));
    w->edBelegdatumBis->setText(QStringLiteral("10.01.2024"));
    w->edBelegdatumVon->setFocus();
    QApplication::processEvents();
    key(Qt::Key_A, QString(), Qt::ControlModifier);
    key(Qt::Key_Delete);
    key(Qt::Key_Tab);
    EXPECT_TRUE(w->edBelegdatumBis->text().isEmpty());
    // An unchanged field proposes nothing.
    w->edKontoBis->setText(QStringLiteral("9999"));
    w->edKontoVon->setFocus();
    QApplication::processEvents();
    key(Qt::Key_Tab);
    EXPECT_EQ(w->edKontoBis->text(), QStringLiteral("9999"));
}

TEST_F(FJournalSucheTest, OpenItemCriteriaAndAvailableFiltersReachTheSearch)
{
    JournalSucheFilterQuelle().Vorhanden = [](const QString& name) { return name == QStringLiteral("Journalsuche-JournalHeader-Filter"); };
    JournalSucheFilterQuelle().Laden = [](const QString& name) -> TJournalSucheFilter {
        if (name != QStringLiteral("Journalsuche-JournalHeader-Filter"))
            return {};
        return [](TRecord& r) { return static_cast<TBaseJournalHeader&>(r).LBelegdatum() >= TDateTime::EncodeDate(2024, 2, 1); };
    };
    TfmJournalSuche* w = oeffnen();
    for (int i = 1; i <= TJournalList::FilterAnzahl; ++i)
        EXPECT_EQ(w->cbFilter[size_t(i - 1)]->isEnabled(), i == 2) << i;
    const struct {
        const char* opNummer;
        bool bezahlte;
        bool headerFilter;
        QStringList gefunden;
    } faelle[] = {
        {"R", false, false, {"V1"}},
        {"R", true, false, {"V1", "V2"}},
        {"R", true, true, {"V2"}},
        {"R-2", false, false, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.opNummer << " " << f.bezahlte << " " << f.headerFilter);
        w->edOPNummerVon->clear();
        w->edOPNummerBis->clear();
        w->edOPNummerVon->setFocus();
        QApplication::processEvents();
        type(QString::fromLatin1(f.opNummer));
        key(Qt::Key_Tab);
        EXPECT_EQ(w->edOPNummerBis->text(), QString::fromLatin1(f.opNummer));
        w->cbBezahlteOP->setChecked(f.bezahlte);
        w->cbFilter[1]->setChecked(f.headerFilter);
        key(Qt::Key_F12);
        EXPECT_EQ(ergebnis, f.gefunden);
    }
}

TEST_F(FJournalSucheTest, DeletingAllFiltersAsksFirst)
{
    QStringList vorhanden {QStringLiteral("Journalsuche-Konto-Filter"), QStringLiteral("Journalsuche-OPHeader-Filter")};
    JournalSucheFilterQuelle().Vorhanden = [&](const QString& name) { return vorhanden.contains(name); };
    JournalSucheFilterQuelle().Loeschen = [&](const QString& name) { vorhanden.removeAll(name); };
    TfmJournalSuche* w = oeffnen();
    EXPECT_TRUE(w->cbFilter[0]->isEnabled());
    w->cbFilter[0]->setChecked(true);
    for (const int antwort : {int(mrNo), int(mrYes)}) {
        ui.ExpectMessage(QStringLiteral("Wirklich löschen?"), antwort);
        w->btAlleLoeschen->setFocus();
        QApplication::processEvents();
        key(Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(ui.Pending(), 0) << "the question was asked";
        EXPECT_EQ(vorhanden.isEmpty(), antwort == mrYes);
        EXPECT_EQ(w->cbFilter[0]->isEnabled(), antwort != mrYes);
        EXPECT_EQ(w->cbFilter[0]->isChecked(), antwort != mrYes);
        EXPECT_EQ(w->cbFilter[4]->isEnabled(), antwort != mrYes);
    }
}

TEST_F(FJournalSucheTest, DocumentTypesAreTypedByNameOrCode)
{
    const struct {
        const char* von;
        const char* bis; // typed over the proposal when set
        QStringList gefunden;
    } faelle[] = {
        {"ER", nullptr, {"V4", "V3"}},
        {"1", nullptr, {"V1", "V2"}},
        {"ER", "AR", {"V4", "V1", "V2", "V3"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.von);
        TfmJournalSuche* w = oeffnen();
        w->edBelegartVon->setFocus();
        QApplication::processEvents();
        type(QString::fromLatin1(f.von));
        key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w->edBelegartBis);
        EXPECT_EQ(w->edBelegartBis->text(), QString::fromLatin1(f.von));
        if (f.bis) {
            key(Qt::Key_A, QString(), Qt::ControlModifier);
            type(QString::fromLatin1(f.bis));
        }
        key(Qt::Key_F12);
        EXPECT_EQ(ergebnis, f.gefunden);
        w->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FJournalSucheTest, ACostCentreIsTypedByItsCode)
{
    TfmJournalSuche* w = oeffnen();
    w->edKostenstelle->setFocus();
    QApplication::processEvents();
    type(QStringLiteral("KST1"));
    key(Qt::Key_F12);
    EXPECT_EQ(ergebnis, QStringList {QStringLiteral("V3")});
}

} // namespace
