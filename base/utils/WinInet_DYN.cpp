#include "base/utils/WinInet_DYN.h"

#include <QtCore/QByteArray>
#include <QtCore/QMutex>

#include <cstring>
#include <memory>

#include <curl/curl.h>
#include <dlfcn.h>
#include <ifaddrs.h>
#include <net/if.h>

namespace {

// The library functions this binding calls, looked up by name.
struct Curl {
    CURLcode (*global_init)(long) = nullptr;
    void (*global_cleanup)() = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easy_perform)(CURL*) = nullptr;
    void (*easy_cleanup)(CURL*) = nullptr;
};

QMutex g_lock;
void* g_module = nullptr;
Curl g_curl;
QByteArray g_libName = "libcurl.so.4";
thread_local DWORD g_lastError = 0;

struct Session {
    QByteArray agent;
    QByteArray proxy;
    DWORD accessType;
};

HINTERNET doOpen(const char* agent, DWORD accessType, const char* proxy, const char*, DWORD)
{
    auto* s = new Session{agent ? QByteArray(agent) : QByteArray(), proxy ? QByteArray(proxy) : QByteArray(), accessType};
    g_lastError = ERROR_SUCCESS;
    return s;
}

BOOL doClose(HINTERNET handle)
{
    delete static_cast<Session*>(handle);
    return handle ? 1 : 0;
}

BOOL doConnectedState(DWORD* flags, DWORD)
{
    bool connected = false;
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (struct ifaddrs* i = list; i; i = i->ifa_next) {
            if (i->ifa_addr && (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK)
                && (i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6))
                connected = true;
        }
        ::freeifaddrs(list);
    }
    if (flags)
        *flags = connected ? INTERNET_CONNECTION_LAN : INTERNET_CONNECTION_OFFLINE;
    return connected ? 1 : 0;
}

DWORD doAttemptConnect(DWORD) { return doConnectedState(nullptr, 0) ? ERROR_SUCCESS : ERROR_INTERNET_CANNOT_CONNECT; }

// Opens a connection to the host of the address and closes it again.
BOOL doCheckConnection(const char* url, DWORD, DWORD)
{
    QMutexLocker lock(&g_lock);
    if (!url || !g_curl.easy_init) {
        g_lastError = ERROR_INTERNET_CANNOT_CONNECT;
        return 0;
    }
    CURL* h = g_curl.easy_init();
    if (!h) {
        g_lastError = ERROR_INTERNET_CANNOT_CONNECT;
        return 0;
    }
    g_curl.easy_setopt(h, CURLOPT_URL, url);
    g_curl.easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    g_curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    g_curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = g_curl.easy_perform(h);
    g_curl.easy_cleanup(h);
    g_lastError = rc == CURLE_OK ? ERROR_SUCCESS : ERROR_INTERNET_CANNOT_CONNECT;
    return rc == CURLE_OK ? 1 : 0;
}

// There is no dial-up here: "dialling" succeeds when a connection is there.
BOOL doAutodial(DWORD, void*) { return doConnectedState(nullptr, 0); }
BOOL doAutodialHangup(DWORD) { return 1; }

BOOL doQueryOption(HINTERNET handle, DWORD option, void* buffer, DWORD* length)
{
    if (!length) {
        g_lastError = ERROR_INTERNET_INVALID_OPTION;
        return 0;
    }
    QByteArray value;
    if (option == INTERNET_OPTION_CONNECTED_STATE) {
        const DWORD state = doConnectedState(nullptr, 0) ? INTERNET_STATE_CONNECTED : INTERNET_STATE_DISCONNECTED;
        value = QByteArray(reinterpret_cast<const char*>(&state), sizeof state);
    } else if (option == INTERNET_OPTION_USER_AGENT && handle) {
        value = static_cast<Session*>(handle)->agent + '\0';
    } else {
        g_lastError = ERROR_INTERNET_INVALID_OPTION;
        return 0;
    }
    if (!buffer || *length < DWORD(value.size())) {
        *length = DWORD(value.size());
        g_lastError = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    std::memcpy(buffer, value.constData(), size_t(value.size()));
    *length = DWORD(value.size());
    g_lastError = ERROR_SUCCESS;
    return 1;
}

HINTERNET loaderOpen(const char* agent, DWORD accessType, const char* proxy, const char* bypass, DWORD flags)
{
    if (!InitWinInet())
        return nullptr;
    return InternetOpen(agent, accessType, proxy, bypass, flags);
}

void clearEntries()
{
    InternetOpen = nullptr;
    InternetCloseHandle = nullptr;
    InternetGetConnectedState = nullptr;
    InternetAttemptConnect = nullptr;
    InternetCheckConnection = nullptr;
    InternetAutodial = nullptr;
    InternetAutodialHangup = nullptr;
    InternetQueryOption = nullptr;
}

template <class T>
bool bind(void* module, const char* name, T& out)
{
    out = reinterpret_cast<T>(::dlsym(module, name));
    return out != nullptr;
}

struct Finalizer {
    ~Finalizer() { DoneWinInet(); }
} g_finalizer;

} // namespace

TInternetOpen InternetOpen = &loaderOpen;
TInternetCloseHandle InternetCloseHandle = nullptr;
TInternetGetConnectedState InternetGetConnectedState = nullptr;
TInternetAttemptConnect InternetAttemptConnect = nullptr;
TInternetCheckConnection InternetCheckConnection = nullptr;
TInternetAutodial InternetAutodial = nullptr;
TInternetAutodialHangup InternetAutodialHangup = nullptr;
TInternetQueryOption InternetQueryOption = nullptr;

bool InitWinInet()
{
    QMutexLocker lock(&g_lock);
    if (g_module)
        return true;
    void* module = ::dlopen(g_libName.constData(), RTLD_NOW | RTLD_LOCAL);
    Curl c;
    const bool ok = module && bind(module, "curl_global_init", c.global_init) && bind(module, "curl_global_cleanup", c.global_cleanup)
                    && bind(module, "curl_easy_init", c.easy_init) && bind(module, "curl_easy_setopt", c.easy_setopt)
                    && bind(module, "curl_easy_perform", c.easy_perform) && bind(module, "curl_easy_cleanup", c.easy_cleanup)
                    && c.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ok) {
        if (module)
            ::dlclose(module);
        clearEntries();
        return false;
    }
    g_module = module;
    g_curl = c;
    InternetOpen = &doOpen;
    InternetCloseHandle = &doClose;
    InternetGetConnectedState = &doConnectedState;
    InternetAttemptConnect = &doAttemptConnect;
    InternetCheckConnection = &doCheckConnection;
    InternetAutodial = &doAutodial;
    InternetAutodialHangup = &doAutodialHangup;
    InternetQueryOption = &doQueryOption;
    return true;
}

void DoneWinInet()
{
    QMutexLocker lock(&g_lock);
    if (g_module) {
        g_curl.global_cleanup();
        ::dlclose(g_module);
    }
    g_module = nullptr;
    g_curl = Curl();
    clearEntries();
}

bool CheckWinINet()
{
    {
        QMutexLocker lock(&g_lock);
        if (g_module)
            return true;
    }
    return InitWinInet();
}

void SetWinInetLibraryName(const QString& name)
{
    QMutexLocker lock(&g_lock);
    g_libName = name.toLocal8Bit();
}

DWORD WinInetLastError() { return g_lastError; }
