#pragma once
// The journal search's saved value filters kept in the open client's database for the
// logged-in user (installed at program start).

class TClassInfo;
class QString;

// The record class the journal search applies the saved filter of that name to; none for a
// name that is not one of its seven.
const TClassInfo* JournalSucheFilterKlasse(const QString& name);
void JournalSucheFilterAnbinden();
