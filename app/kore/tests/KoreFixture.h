#pragma once
// The cost-accounting tests' fixture: the booking dialog's client with the program installed as
// its start installs it, a cost type, a profit centre and the cost centres K1 to K3.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/kore/KoreBuchung.h"
#include "app/program/Programm.h"
#include "app/services/AfterTransaction.h"
#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/posting/StKumuliert.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"

#include "base/values/SysFormat.h"

#include <map>

// An amount as the program shows it, with its own decimal separator.
inline QString dez(const char* betrag) { return QString::fromLatin1(betrag).replace(u',', FormatSettings().DecimalSeparator); }

struct KoreZeile {
    QString kst;
    Currency betrag;
    bool von;
};

class KoreBuchung : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        Programm::Installieren();
        koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
        pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
        for (const char* c : {"K1", "K2", "K3"})
            kst[c] = qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& r) { r.SCode(QString::fromLatin1(c)); })->fID;
    }
    void TearDown() override
    {
        // What the clearing queued runs after its transaction, as in the program.
        GlbAfterTransactionMgr().ExecuteLoggedAfterTransaction(false);
        Programm::Entfernen();
        BuchenD::TearDown();
    }

    // The G/L account of an account row gets cost accounting by cost centres and a distribution
    // of the given shares over K1, K2, K3.
    void koreVerteilung(int32_t konto, std::initializer_list<const char*> werte)
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(konto);
        k.GetPB()->Curr();
        sachkontoAendern(konto, [](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(kkKostenstellen); });
        int i = 0;
        for (const char* w : werte) {
            const int32_t stelle = kst[i == 0 ? "K1" : i == 1 ? "K2" : "K3"];
            ++i;
            qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& a) {
                a.fSachkonto_ID = k.fSachkonto_ID;
                a.fKostenstelle_ID = stelle;
                a.fKostenart_ID = koart;
                a.fProfitcenter_ID = pc;
                a.SAufteilungsart_Nr(atProzent);
                a.fWert = C(w);
            });
        }
    }

    // The cost movements of an account movement (0: of a journal entry) by cost-centre code.
    static std::vector<KoreZeile> bewegungen(int32_t kbID, int32_t jhID = 0)
    {
        std::vector<KoreZeile> r;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if ((kbID != 0 && k.fKontoBew_ID == kbID) || (kbID == 0 && k.fJouHead_ID == jhID))
                r.push_back({k.LKst_Code().trimmed(), Currency(k.fBetrag), bool(k.fVon_Buchung)});
        return r;
    }
    // The cost movements of an account movement as "code amount" texts, in key order.
    static std::vector<QString> aufteilung(int32_t kbID)
    {
        std::vector<QString> r;
        for (const auto& z : bewegungen(kbID))
            r.push_back(z.kst + u' ' + z.betrag.ToString());
        return r;
    }
    // The first cost movement of an account movement (0: none), as the cost journal opens it.
    static int32_t ersteKoreBewegung(int32_t kbID)
    {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fKontoBew_ID == kbID)
                return k.fID;
        return 0;
    }
    static Currency summe(const std::vector<KoreZeile>& z)
    {
        Currency s;
        for (const auto& e : z)
            s += e.betrag;
        return s;
    }
    // The stored month balances of the cost centres (booked kinds, fixed part).
    static Currency monatsSalden()
    {
        Currency s;
        TBaseKoreSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fKst_ID != 0)
                s += m.LSaldo_BF() + m.LSaldo_BV() + m.LSaldo_HF() + m.LSaldo_HV();
        return s;
    }
    // The account movements of an account in a journal entry.
    static std::vector<int32_t> kontoBewegungen(int32_t konto, int32_t jhID)
    {
        std::vector<int32_t> r;
        TBaseKontoBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fKonto_ID == konto && (jhID == 0 || k.fJouHead_ID == jhID))
                r.push_back(k.fID);
        return r;
    }
    static std::unique_ptr<TKontoBewegung> kbLesen(int32_t id)
    {
        auto kb = std::make_unique<TKontoBewegung>();
        EXPECT_TRUE(OPLiesID(*kb, id));
        return kb;
    }

    // An input-tax line of the VAT return of nation A (steuerStammdaten first).
    int32_t vorsteuerDetail(int code)
    {
        return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
            d.fNation_ID = steuerNation;
            d.SNation_Code(QStringLiteral("A"));
            d.SMwst_Art_Nr(maVorsteuer);
            d.SSteuer_Art_Nr(svVorsteuer);
            d.fCode = code;
        })->fID;
    }

    int32_t koart = 0, pc = 0;
    std::map<std::string, int32_t> kst;
};

