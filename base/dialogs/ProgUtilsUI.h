#pragma once
// Helpers of the shell that other windows share: any widget as a drop target for files dragged
// from a file manager or a mail client, a hint window for menu items, a lighter shade of a colour, and a registry
// of interface hooks in three priority lists.

#include "base/controls/CCtrlsStyle.h"
#include "base/forms/DynImageStore.h"
#include "base/records/SSMkAccNotify.h" // THookInterfaces: hooks in three priority lists

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QAction;
class QMimeData;

// One dropped file: its name, and its content when the source hands over bytes instead of a
// path (none and 0 for a file that exists on disk).
using TOLEDropTargetStoreEvent = std::function<void(const QString& fileName, const char* content, qint64 size)>;
// May refuse a drop that would otherwise be taken.
using TOLEDropTargetAcceptDropEvent = std::function<bool(const QMimeData* data)>;

class TOLEDropTargetHelper : public QObject {
    Q_OBJECT
public:
    // How a mail client hands over an attachment: a list of file descriptors (a 32-bit count, then
    // records of 592 bytes with the UTF-16 name at byte 72) and the first file's bytes.
    static const QString FileDescriptorFormat;
    static const QString FileContentsFormat;

    explicit TOLEDropTargetHelper(QObject* owner = nullptr);
    ~TOLEDropTargetHelper() override;

    // The store event is required; a control registered before is let go.
    void RegisterDropTarget(QWidget* control, TOLEDropTargetStoreEvent storeEvent);
    void UnregisterDropTarget();
    QWidget* TargetControl() const { return fTargetControl; }
    TOLEDropTargetAcceptDropEvent OnAcceptDrop;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool Offers(const QMimeData* data);

    QPointer<QWidget> fTargetControl;
    TOLEDropTargetStoreEvent fStoreEvent;
    bool fAllowDrop = false;
    bool fHadAcceptDrops = false;
};

// The client's spelling settings: checking switched on, and automatic (while typing) or only
// on demand. Filled by the data model while a client is open; without it spelling is off.
struct TSpellingSettings {
    bool enabled = false;
    bool automatic = false;
};
extern std::function<TSpellingSettings()> ClientSpellingSettings;
// Fields of kind 4 are never checked.
bool RechtschreibungAutomatisch(int kind);
bool RechtschreibungManuell(int kind);
// The registered checker when the client enables spelling and the checker is ready, else none.
std::shared_ptr<ISpellchecker> RechtschreibpruefungHolen();

// A lighter shade: the lightness raised by 0.1, or to white from 0.9 on.
TColor FarbeAufhellen(TColor colour);

