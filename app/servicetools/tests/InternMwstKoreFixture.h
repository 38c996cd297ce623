#pragma once
// The service tools' client: the cost-accounting client of the booking dialog with the main
// window over it, its service menu open as the service mode opens it, and the log lines of the
// tools collected.

#include "app/kore/tests/KoreFixture.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/tests/HauptMenueWaehlen.h"
#include "app/mainwindow/tests/MitHauptfenster.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/records/LiesID.h"

#include <QtCore/QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class InternWerkzeug : public MitHauptfenster<KoreBuchung> {
protected:
    void SetUp() override
    {
        MitHauptfenster<KoreBuchung>::SetUp();
        if (HasFatalFailure())
            return;
        TfmMainFibu::EnableMenu(main->HauptMenue(QStringLiteral("Intern")));
        protokoll = std::make_unique<TZeilenBroadcastRecv>(ProtokollStufeStandard, [this](const QString& z) { zeilen << z; });
    }
    void TearDown() override
    {
        protokoll.reset();
        MitHauptfenster<KoreBuchung>::TearDown();
    }

    // Chooses the entry under "Intern"; a protocol the tool shows afterwards is closed with OK.
    void werkzeug(std::initializer_list<const char*> pfad, bool mitProtokoll)
    {
        zeilen.clear();
        if (mitProtokoll)
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
        hauptMenueWaehlen(main, pfad);
        EXPECT_EQ(ui.services.Pending(), 0) << "the protocol was not shown";
    }
    // Whether a collected log line contains the text.
    bool geloggt(const QString& text) const
    {
        for (const QString& z : zeilen)
            if (z.contains(text))
                return true;
        return false;
    }

    // Changes a stored account movement without its follow-up upkeep, as an old version left it.
    static void bewegungAendern(int32_t id, const std::function<void(TBaseKontoBewegung&)>& aendern)
    {
        gebucht([&] {
            TBaseKontoBewegung m;
            ASSERT_TRUE(LiesID(m, id));
            aendern(m);
            m.GetPB()->Update();
            ASSERT_EQ(m.GetPB()->status(), 0);
        });
    }
    static void zeileAendern(int32_t id, const std::function<void(TBaseJournalZeile&)>& aendern)
    {
        gebucht([&] {
            TBaseJournalZeile z;
            ASSERT_TRUE(LiesID(z, id));
            aendern(z);
            z.GetPB()->Update();
            ASSERT_EQ(z.GetPB()->status(), 0);
        });
    }
    static std::unique_ptr<TBaseKontoBewegung> bewegung(int32_t id)
    {
        auto m = std::make_unique<TBaseKontoBewegung>();
        EXPECT_TRUE(LiesID(*m, id)) << id;
        return m;
    }

    // A VAT-return detail of nation A.
    static int32_t detail(TMwstart art, TSteuerkontoart steuerArt, int code)
    {
        return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
                   d.SNation_Code(QStringLiteral("A"));
                   d.SMwst_Art_Nr(art);
                   d.SSteuer_Art_Nr(steuerArt);
                   d.fCode = code;
               })
            ->fID;
    }
    // Removes a record as an old version or a crash left the books, without its follow-up upkeep.
    template <class R>
    static void entfernen(int32_t id)
    {
        gebucht([&] {
            R r;
            ASSERT_TRUE(LiesID(r, id));
            r.GetPB()->Remove();
            ASSERT_EQ(r.GetPB()->status(), 0);
        });
    }

    QStringList zeilen;
    std::unique_ptr<TZeilenBroadcastRecv> protokoll;
};
