#pragma once
// The process-wide registry of list identifiers: every printable list, document and label has a
// small number under which its print forms are filed. Modules contribute tables of list
// descriptions at start-up; the registry answers by identifier or by position.

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <bitset>
#include <cstdint>

// Categories a form group's set can hold.
constexpr int ListenIDsMaxKategorie = 71;
using TFormularKategorien = std::bitset<ListenIDsMaxKategorie + 1>;

// One list description as the modules' tables hold it (56 bytes).
struct TListenInfo {
    int16_t ID;
    TShortString<50> Bezeichnung;
    int8_t Gruppe;
    uint8_t Kategorie; // a TFormularKategorie, stored in one byte
    bool Frei;
};
static_assert(sizeof(TListenInfo) == 56);
static_assert(offsetof(TListenInfo, Bezeichnung) == 2);
static_assert(offsetof(TListenInfo, Gruppe) == 53);
static_assert(offsetof(TListenInfo, Kategorie) == 54);
static_assert(offsetof(TListenInfo, Frei) == 55);

// A contributed table: consecutive identifiers starting at the first entry's ID. The registry
// keeps a reference; the table stays its module's and must outlive its registration.
struct TListenTable {
    const TListenInfo* Entries = nullptr;
    int Count = 0;
};

// The display names of the form groups 1 to 5.
QString Gruppen(int group);

// The identifier under which print-form templates are filed; the main program sets it.
extern int LIDVorlage;

// Registers the first table; asserts that none is registered yet.
void InitListen(TListenTable table);
int AddListen(TListenTable table);
// Nothing happens for a table that is not registered.
void RemoveListen(const TListenInfo* table);
// Frees all nodes and the mass-message list (unit shutdown, tests).
void ClearListen();

int ListAnz();
const TListenInfo* ListInfoPtr(int id);
const TListenInfo* ListInfoPtrByIdx(int index);

// False, leaving the output unchanged, for an unknown identifier.
bool ListenBezeichnung(int id, QString& text);
bool ListenKategorie(int id, TFormularKategorie& kategorie);
bool ListenGruppe(int id, int8_t& gruppe);
bool ListeFrei(int id, bool& frei);

// Read from the catalogue's enumeration; an unknown category raises the engine error.
QString KategorieText(TFormularKategorie kategorie);
QString KategorieCode(TFormularKategorie kategorie);
// False when no category has the code.
bool KategorieFuerCode(const QString& code, TFormularKategorie& kategorie);

TFormularKategorien KategorienFuerFGruppe(int group);

void AddMassMessageListe(int id);
int MassMessageAnz();
int MassMessageListenID(int index);
