#pragma once
// Binds the engine's client library at run time and holds its two entry points.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstdint>

using TBtrvCall = int16_t (*)(int16_t op, void* pos, void* data, int32_t* dataLen, void* kBuf,
                              uint8_t keyLen, int8_t keyNo);
using TBtrvCallID = int16_t (*)(int16_t op, void* pos, void* data, int32_t* dataLen, void* kBuf,
                                uint8_t keyLen, int8_t keyNo, void* clientID);

extern TBtrvCall BtrvCall;
extern TBtrvCallID BtrvCallID;

// One read snapshot for a long read-only build (a list over many records): while an object
// lives, the engine's local reads without a lock read one snapshot per file; the process's own
// writes are seen, other programs' commits after the scope. Scopes nest; an engine without
// read scopes reads as before.
class TEngineReadScope {
public:
    TEngineReadScope();
    ~TEngineReadScope();
    TEngineReadScope(const TEngineReadScope&) = delete;
    TEngineReadScope& operator=(const TEngineReadScope&) = delete;

private:
    void (*fScope)(int32_t) = nullptr;
};

// Binds the client library unless bound; true when bound.
bool BindToLibrary();
bool BoundToLibrary();
// Installs stubs that bind on first use (when nothing is bound); answers BoundToLibrary.
bool InitMkDBAPIW();
// Clears both entry points and frees a bound library.
// Unbinds the engine; `unload` false keeps its library mapped (at process end, where unloading
// frees nothing and would leave the library's own state unreachable).
void DoneMkDBAPIW(bool unload = true);

QString GetGlueDLLName();
bool IsW3BTRV7GlueDLL();
bool IsWBTRV32GlueDLL();
void* GetGlueDLLHandle();
QString GetGlueDLLPath();

// The Linux file name a candidate library name stands for.
QString GlueFileName(const QString& candidate);
// The folder searched before the loader's path; the running program's folder by default.
// Tests and hosts that keep the engine elsewhere set it.
void SetGlueDLLFolder(const QString& folder);
QString GetGlueDLLFolder();

// Folders in the engine's server mode (their tables live in a database, the folder holds
// placeholders). Each answers false with `fehler` when the engine refused or is not bound.
// The tables of `ordner` copied into local engine files in `ziel`, all read at one moment.
bool EngineServerOrdnerKopieren(const QString& ordner, const QString& ziel, QStringList& namen, QString& fehler);
// The local engine files of `ordner` moved into the database of `conninfo` as its folder `name`.
bool EngineOrdnerAufServer(const QString& ordner, const QString& conninfo, const QString& name, QString& fehler);
// The server tables of `ordner` (and its subfolders) dropped with their placeholders.
bool EngineServerOrdnerLoeschen(const QString& ordner, QString& fehler);
// Whether `pfad` is the placeholder of a table on a database server.
bool EngineIstServerDatei(const QString& pfad);
