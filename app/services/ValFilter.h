#pragma once
// Saved value filters: conditions on fields of one record class that a user keeps under a name
// in the open client's database, and the building of such a filter from (field, from, to) texts.

#include "base/records/Filters.h"
#include "base/values/TypInfo.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <memory>

// A condition that names no field of the filtered class, or a bound that is no value of it.
QK_DECLARE_EXCEPTION(EValFilterFehler, Exception);

// One saved filter a window offers: its saved name, caption and the record class it filters.
struct TFilterSpez {
    QString Name;
    QString Caption;
    const TClassInfo* Klasse = nullptr;
    bool Flag = true;
};

using TValFilterBedingung = std::array<QString, 3>; // field path, from text, to text

// The filter the user saved under the name, adapted to the class when one is given; none when
// nothing (or an empty filter) is saved or no client store is open.
std::unique_ptr<TValueFilter> GetValFilterFromDB(int32_t userId, const QString& name, const TClassInfo* klasse = nullptr);
std::unique_ptr<TValueFilter> GetValFilterFromDB(int32_t userId, const TFilterSpez& spez);
bool ValFilterVorhanden(int32_t userId, const QString& name);
// Stores the filter under the name; an empty filter removes the saved one.
void SaveValFilterToDB(int32_t userId, const QString& name, TValueFilter* filter);
// Stores each filter under its name in one transaction: all are saved or none.
void SaveValFiltersToDB(int32_t userId, const QList<QPair<QString, TValueFilter*>>& filter);
void ValFilterLoeschen(int32_t userId, const QString& name);
// A copy of a filter through its stored form, for a run that changes it while the loaded filter
// stays as it is.
std::unique_ptr<TValueFilter> ValFilterKopie(const TValueFilter& quelle);

// A filter of the class from the conditions, both bounds inclusive and read as display texts of
// the field's type (texts may hold wildcards). Raises EValFilterFehler for an unknown field or a
// bound that is no value of the field's type; with unbekannteAuslassen a field the class does not
// have is left out instead (as a loaded filter leaves it out).
std::unique_ptr<TValueFilter> makeValFilterX(const TClassInfo* klasse, const QList<TValFilterBedingung>& bedingungen,
                                             bool unbekannteAuslassen = false);

// The editors of saved filters (user's conditions per filter in a grid); true when stored, false
// when the user cancelled. EditMoreValFilter edits several filters at once, one page each, and
// stores them together.
bool EditValFilter(int32_t userId, const TFilterSpez& spez);
bool EditMoreValFilter(int32_t userId, const QList<TFilterSpez>& filter);
