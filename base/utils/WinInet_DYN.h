#pragma once
// The Internet functions bound at run time: the eight entries stay empty until the Internet
// library (libcurl, loaded by name with dlopen) has been loaded, so the base library also loads
// where it is missing. InternetOpen starts as a loader that binds all entries on its first call.

#include <QtCore/QString>

#include <cstdint>

using HINTERNET = void*;
using DWORD = uint32_t;
using BOOL = int;

constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;
constexpr DWORD INTERNET_OPEN_TYPE_PROXY = 3;
constexpr DWORD INTERNET_CONNECTION_LAN = 0x02;
constexpr DWORD INTERNET_CONNECTION_OFFLINE = 0x20;
constexpr DWORD FLAG_ICC_FORCE_CONNECTION = 0x1;
constexpr DWORD INTERNET_OPTION_USER_AGENT = 41;
constexpr DWORD INTERNET_OPTION_CONNECTED_STATE = 50;
constexpr DWORD INTERNET_STATE_CONNECTED = 1;
constexpr DWORD INTERNET_STATE_DISCONNECTED = 2;
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INTERNET_INVALID_OPTION = 12009;
constexpr DWORD ERROR_INTERNET_CANNOT_CONNECT = 12029;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;

using TInternetOpen = HINTERNET (*)(const char* agent, DWORD accessType, const char* proxy, const char* proxyBypass, DWORD flags);
using TInternetCloseHandle = BOOL (*)(HINTERNET handle);
using TInternetGetConnectedState = BOOL (*)(DWORD* flags, DWORD reserved);
using TInternetAttemptConnect = DWORD (*)(DWORD reserved);
using TInternetCheckConnection = BOOL (*)(const char* url, DWORD flags, DWORD reserved);
using TInternetAutodial = BOOL (*)(DWORD flags, void* parent);
using TInternetAutodialHangup = BOOL (*)(DWORD reserved);
using TInternetQueryOption = BOOL (*)(HINTERNET handle, DWORD option, void* buffer, DWORD* length);

extern TInternetOpen InternetOpen;
extern TInternetCloseHandle InternetCloseHandle;
extern TInternetGetConnectedState InternetGetConnectedState;
extern TInternetAttemptConnect InternetAttemptConnect;
extern TInternetCheckConnection InternetCheckConnection;
extern TInternetAutodial InternetAutodial;
extern TInternetAutodialHangup InternetAutodialHangup;
extern TInternetQueryOption InternetQueryOption;

bool InitWinInet();
void DoneWinInet();
bool CheckWinINet();

// The file name the library is loaded by ("libcurl.so.4"); for tests of a missing library.
void SetWinInetLibraryName(const QString& name);
// The error of the last failed call of this unit's functions (0 after success).
DWORD WinInetLastError();
