#pragma once
// Accounts (Konto) and their entries (Posten) as record classes with published properties over a
// folder built through the catalogue writer, for the export and import tests.

#include "base/records/tests/SSMkAccDDFixture.h"
#include "base/utils/PelkitStrUtils.h"

#pragma pack(push, 1)
struct ExpKontoRow {
    int32_t Nr;
    char Name[20];
    int32_t Saldo;
};
struct ExpBelegRow {
    int32_t Id;
    int32_t Nr;
    char Text[20];
};
struct ExpPostenRow {
    int32_t Nr;
    int32_t Konto;
    char Text[20];
    int32_t Betrag;
};
#pragma pack(pop)

extern TDictionary* g_expDict;

class TExpBeleg : public TLayoutRecord<ExpBelegRow> {
    QK_OBJECT(TExpBeleg, TLayoutRecord<ExpBelegRow>, TRecordClassInfo)
public:
    TExpBeleg() { Init(); }
};

class TExpPosten : public TLayoutRecord<ExpPostenRow> {
    QK_OBJECT(TExpPosten, TLayoutRecord<ExpPostenRow>, TRecordClassInfo)
public:
    TExpPosten() { Init(); }
    // An object-valued property that is not stored (not owned); counts its writes.
    TExpBeleg* Beleg = nullptr;
    void SetBeleg(TExpBeleg* b)
    {
        Beleg = b;
        ++BelegWrites;
    }
    static inline int BelegWrites = 0;
};

class TExpKonto : public TLayoutRecord<ExpKontoRow> {
    QK_OBJECT(TExpKonto, TLayoutRecord<ExpKontoRow>, TRecordClassInfo)
public:
    TExpKonto() { Init(); }
    ~TExpKonto() override;
    void Set(int32_t nr, const QString& name, int32_t saldo)
    {
        d.Nr = nr;
        StrToChar(name, d.Name, 20);
        d.Saldo = saldo;
    }
    QString Name() const { return CharToStrRTrim(d.Name, 20); }
    // The entries of this account: a record positioned on index 1 with the account's key range.
    TExpPosten* GetPosten();

private:
    std::unique_ptr<TExpPosten> fPosten;
    std::unique_ptr<TKeyFilter> fFilter;
};

class ExpImpTest : public CatalogueTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void InsertKonto(int32_t nr, const QString& name, int32_t saldo);
    void InsertPosten(int32_t nr, int32_t konto, const QString& text, int32_t betrag);
    // "nr|name|saldo" of every account in number order.
    QStringList Konten();
    TDictionary* dict = nullptr;
};
