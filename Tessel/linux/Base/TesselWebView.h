#pragma once
// A screen that shows a web page for an authorization flow and reports the address of the
// final redirect: the handler gets that address, or absent when the player pressed the stop
// button, at most once. This platform has no web view: the page is not shown, and its
// navigation requests arrive through webViewShouldStartLoad (a tool or a test drives them).
//
// A request reaches the redirect when its scheme and host (and port) are the redirect's and
// its path begins with the redirect's path; that request is not loaded. Any other page
// loads.
//
// Threads: main thread.

#include <plat/Value.h>

#include <functional>
#include <string>

class TesselWebView
{
public:
    using Handler = std::function<void(const plat::Value& redirectUrl)>;

    TesselWebView();

    void showAuthView(const std::string& pageUrl, const plat::Value& redirectUrl, Handler handler);
    // The stop button.
    void onCancel();
    // The page finished loading; its "document.title" becomes the screen's title.
    void webViewDidFinishLoad(const std::string& documentTitle);
    // Whether the web view may load the request.
    bool webViewShouldStartLoad(const std::string& url, int navigationType);

    bool presented() const { return m_presented; }
    const std::string& title() const { return m_title; }
    const std::string& pageUrl() const { return m_pageUrl; }

    // Whether the address reaches the redirect (scheme, host and port equal, path prefix).
    static bool reachesRedirect(const std::string& url, const std::string& redirectUrl);

private:
    void finish(const plat::Value& url);

    std::string m_redirectUrl;
    Handler m_handler;
    std::string m_pageUrl;
    std::string m_title;
    bool m_presented = false;
    bool m_loading = false;
};
