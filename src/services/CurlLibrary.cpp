#include "services/CurlLibrary.h"

// The definitions below stand in for the library's own, so they take its declarations as
// they are, without the type-checking wrappers that the header puts around its calls.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <QtGlobal>

#include <atomic>
#include <cstdarg>
#include <mutex>

#include <dlfcn.h>

namespace {

// The functions read from the library, typed by the header's own declarations.
struct Functions {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_free) free = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_share_init) shareInit = nullptr;
    decltype(&curl_share_setopt) shareSetopt = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_setopt) multiSetopt = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
};

Functions loaded;
std::mutex loadMutex;
std::atomic<bool> isLoaded = false;

// Every transfer goes through `open` first, so no function here is reached without them.
const Functions& functions()
{
    if (!isLoaded)
        qFatal("libcurl was called before it was opened");
    return loaded;
}

template <typename Fn> bool read(void* library, const char* name, Fn& into)
{
    into = reinterpret_cast<Fn>(dlsym(library, name));
    return into != nullptr;
}

// An option's value is a long, an object, a callback or a file offset by the range its
// number lies in, as the library itself reads it.
template <typename Handle, typename Option, typename Code>
Code setOption(Code (*set)(Handle*, Option, ...), Handle* handle, Option option, va_list args)
{
    const long number = long(option);
    if (number < CURLOPTTYPE_OBJECTPOINT)
        return set(handle, option, va_arg(args, long));
    if (number < CURLOPTTYPE_FUNCTIONPOINT)
        return set(handle, option, va_arg(args, void*));
    if (number < CURLOPTTYPE_OFF_T)
        return set(handle, option, va_arg(args, void (*)()));
    if (number < CURLOPTTYPE_BLOB)
        return set(handle, option, va_arg(args, curl_off_t));
    return set(handle, option, va_arg(args, void*));
}

} // namespace

QString CurlLibrary::openNamed(const char* soname)
{
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return QStringLiteral("The network library could not be loaded: %1.")
            .arg(QString::fromLocal8Bit(dlerror()));
    Functions f;
    const bool complete =
        read(library, "curl_global_init", f.globalInit) && read(library, "curl_free", f.free) &&
        read(library, "curl_easy_init", f.easyInit) &&
        read(library, "curl_easy_cleanup", f.easyCleanup) &&
        read(library, "curl_easy_setopt", f.easySetopt) &&
        read(library, "curl_easy_getinfo", f.easyGetinfo) &&
        read(library, "curl_share_init", f.shareInit) &&
        read(library, "curl_share_setopt", f.shareSetopt) &&
        read(library, "curl_multi_init", f.multiInit) &&
        read(library, "curl_multi_cleanup", f.multiCleanup) &&
        read(library, "curl_multi_setopt", f.multiSetopt) &&
        read(library, "curl_multi_add_handle", f.multiAddHandle) &&
        read(library, "curl_multi_remove_handle", f.multiRemoveHandle) &&
        read(library, "curl_multi_perform", f.multiPerform) &&
        read(library, "curl_multi_poll", f.multiPoll) &&
        read(library, "curl_multi_info_read", f.multiInfoRead) &&
        read(library, "curl_slist_append", f.slistAppend) &&
        read(library, "curl_slist_free_all", f.slistFreeAll) && read(library, "curl_url", f.url) &&
        read(library, "curl_url_cleanup", f.urlCleanup) &&
        read(library, "curl_url_get", f.urlGet) && read(library, "curl_url_set", f.urlSet);
    if (!complete) {
        const QString missing = QString::fromLocal8Bit(dlerror());
        dlclose(library);
        return QStringLiteral("The network library %1 is not one this program can use: %2.")
            .arg(QString::fromLocal8Bit(soname), missing);
    }
    const std::lock_guard lock(loadMutex);
    if (isLoaded) {
        dlclose(library); // one reference is kept, by the first opening
        return {};
    }
    loaded = f;
    isLoaded = true;
    return {};
}

QString CurlLibrary::open()
{
    // Debian's libcurl4; the name of its ABI, not of a development link.
    static const QString failure = openNamed("libcurl.so.4");
    return failure;
}

// The library's entry points, each forwarding to the opened library. The variadic ones keep the
// header's declarations, whose last named parameter is an enum: an int, so its own promoted
// type, and va_start finds the arguments after it as the library's own definitions do.
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int) &&
              sizeof(CURLSHoption) == sizeof(int) && sizeof(CURLMoption) == sizeof(int));
#pragma GCC diagnostic ignored "-Wvarargs"

extern "C" {

CURLcode curl_global_init(long flags)
{
    return functions().globalInit(flags);
}

void curl_free(void* p)
{
    functions().free(p);
}

CURL* curl_easy_init()
{
    return functions().easyInit();
}

void curl_easy_cleanup(CURL* curl)
{
    functions().easyCleanup(curl);
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
    va_list args;
    va_start(args, option);
    const CURLcode code = setOption(functions().easySetopt, curl, option, args);
    va_end(args);
    return code;
}

// Every piece of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
    va_list args;
    va_start(args, info);
    void* into = va_arg(args, void*);
    va_end(args);
    return functions().easyGetinfo(curl, info, into);
}

CURLSH* curl_share_init()
{
    return functions().shareInit();
}

// The share options take a long (what to share), a callback or the callbacks' pointer.
CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...)
{
    va_list args;
    va_start(args, option);
    CURLSHcode code;
    switch (option) {
    case CURLSHOPT_SHARE:
    case CURLSHOPT_UNSHARE:
        code = functions().shareSetopt(share, option, va_arg(args, long));
        break;
    case CURLSHOPT_LOCKFUNC:
    case CURLSHOPT_UNLOCKFUNC:
        code = functions().shareSetopt(share, option, va_arg(args, void (*)()));
        break;
    default:
        code = functions().shareSetopt(share, option, va_arg(args, void*));
        break;
    }
    va_end(args);
    return code;
}

CURLM* curl_multi_init()
{
    return functions().multiInit();
}

CURLMcode curl_multi_cleanup(CURLM* multi)
{
    return functions().multiCleanup(multi);
}

CURLMcode curl_multi_setopt(CURLM* multi, CURLMoption option, ...)
{
    va_list args;
    va_start(args, option);
    const CURLMcode code = setOption(functions().multiSetopt, multi, option, args);
    va_end(args);
    return code;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy)
{
    return functions().multiAddHandle(multi, easy);
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy)
{
    return functions().multiRemoveHandle(multi, easy);
}

CURLMcode curl_multi_perform(CURLM* multi, int* running)
{
    return functions().multiPerform(multi, running);
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs,
                          int* ready)
{
    return functions().multiPoll(multi, extra, count, timeoutMs, ready);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left)
{
    return functions().multiInfoRead(multi, left);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    return functions().slistAppend(list, text);
}

void curl_slist_free_all(curl_slist* list)
{
    functions().slistFreeAll(list);
}

CURLU* curl_url()
{
    return functions().url();
}

void curl_url_cleanup(CURLU* url)
{
    functions().urlCleanup(url);
}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** text, unsigned int flags)
{
    return functions().urlGet(url, part, text, flags);
}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* text, unsigned int flags)
{
    return functions().urlSet(url, part, text, flags);
}

} // extern "C"
