#pragma once
// A table of articles over the real engine for the filter tests: several field types, indexes
// of one and two segments (one descending), an enumeration-id field and a few thousand rows
// kept in memory as well, so that every filtered scan can be checked against a plain scan.

#include "base/records/tests/RecordsFixture.h"

#include "base/records/Filters.h"
#include "base/records/SSTypes.h"

#include <functional>
#include <vector>

#pragma pack(push, 1)
struct ArtikelRow {
    int32_t Nr;
    int32_t Gruppe;
    char Name[20];
    TSSDate Datum;
    int64_t Betrag;
    int32_t Art; // enumeration id: base 1000
    uint8_t Gesperrt;
};
#pragma pack(pop)

class TArtikel : public TLayoutRecord<ArtikelRow> {
    QK_OBJECT(TArtikel, TLayoutRecord<ArtikelRow>, TRecordClassInfo)
public:
    TArtikel() { Init(); }
    int32_t GetNr() const { return d.Nr; }
    void SetNr(int32_t v) { d.Nr = v; }
    int32_t GetGruppe() const { return d.Gruppe; }
    void SetGruppe(int32_t v) { d.Gruppe = v; }
    QString GetName() const;
    void SetName(const QString& v);
    TDateTime GetDatum() const;
    void SetDatum(TDateTime v);
    Currency GetBetrag() const { return Currency::FromRaw(d.Betrag); }
    void SetBetrag(Currency v) { d.Betrag = v.Raw(); }
    int32_t GetArtID() const { return d.Art; }
    void SetArtID(int32_t v) { d.Art = v; }
    int32_t GetArtNr() const { return d.Art - 1000; }
    void SetArtNr(int32_t v) { d.Art = v + 1000; }
    bool GetGesperrt() const { return d.Gesperrt != 0; }
    void SetGesperrt(bool v) { d.Gesperrt = v ? 1 : 0; }
};

// The enumeration type of Art_Nr and an enumeration without dictionary field (Stufe).
PTypeInfo ArtikelArtTypeInfo();

enum TArtikelKey : int8_t { akNr = 0, akGruppeNr = 1, akNameNr = 2, akArtNr = 3, akGruppeNrDesc = 4, akGruppeNameCI = 5 };

class FiltersFixture : public RecordsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The row of article i (1 ... count) as inserted.
    static ArtikelRow MakeRow(int i);
    // Numbers of the rows that pass, in number order.
    std::vector<int32_t> Reference(const std::function<bool(const ArtikelRow&)>& pass) const;
    // Numbers of the records a filtered scan delivers (sorted); reads counts the engine reads.
    std::vector<int32_t> Walk(TFilter* filter, int8_t keyNo, bool backward = false, uint32_t* reads = nullptr);
    // The same, in the order delivered.
    std::vector<int32_t> WalkInOrder(TFilter* filter, int8_t keyNo, bool backward, uint32_t* reads = nullptr);

    static constexpr int Count = 3000;
    std::vector<ArtikelRow> rows;
    TTable* artikelTable = nullptr;
};

// A key buffer of the given index made from the fields of row.
TKeyBuffer ArtikelKey(int8_t keyNo, const ArtikelRow& row);
