/*
 * Follows one authorization page from showAuthView until a navigation reaches the redirect or the
 * player cancels. Each request passes through webViewShouldStartLoad, which compares the address
 * with the stored redirect by parts. Both endings go through finish, which gives up the stored
 * handler, so a flow reports once.
 */
#include "TesselWebView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

struct UrlParts
{
    std::string scheme;
    std::string authority; // host and port, lower case
    std::string path;      // "/" when empty
    bool valid = false;
};

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Cuts an address into comparable parts. Scheme and authority are lowered, while the path keeps
// its case; "me@Host:80" becomes "host:80". Without a scheme or a host, valid stays false.
UrlParts split(const std::string& url)
{
    UrlParts parts;
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0)
        return parts;
    parts.scheme = lower(url.substr(0, colon));
    const size_t hostStart = colon + 3;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    // Credentials before "@" belong to nobody's host.
    if (const size_t at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    parts.authority = lower(authority);
    if (hostEnd != std::string::npos && url[hostEnd] == '/')
    {
        const size_t pathEnd = url.find_first_of("?#", hostEnd);
        parts.path = url.substr(hostEnd, pathEnd == std::string::npos ? std::string::npos : pathEnd - hostEnd);
    }
    if (parts.path.empty())
        parts.path.push_back('/');
    parts.valid = !parts.authority.empty();
    return parts;
}

} // namespace

TesselWebView::TesselWebView() = default;

bool TesselWebView::reachesRedirect(const std::string& url, const std::string& redirectUrl)
{
    const UrlParts request = split(url);
    const UrlParts redirect = split(redirectUrl);
    if (!request.valid || !redirect.valid || request.scheme != redirect.scheme || request.authority != redirect.authority)
        return false;
    if (request.path.compare(0, redirect.path.size(), redirect.path) != 0)
        return false;
    // "/cb" reaches "/cb" and "/cb/x", not "/cbx".
    return redirect.path.back() == '/' || request.path.size() == redirect.path.size() ||
           request.path[redirect.path.size()] == '/';
}

void TesselWebView::showAuthView(const std::string& pageUrl, const plat::Value& redirectUrl, Handler handler)
{
    m_handler = std::move(handler);
    m_redirectUrl = redirectUrl.asString();
    m_pageUrl = pageUrl;
    m_loading = true;
    m_presented = true;
}

void TesselWebView::webViewDidFinishLoad(const std::string& documentTitle)
{
    m_loading = false;
    m_title = documentTitle;
}

bool TesselWebView::webViewShouldStartLoad(const std::string& url, int navigationType)
{
    // The address may carry a token: only the kind of navigation is written.
    std::fprintf(stderr, "TesselWebView: navigation type %d\n", navigationType);
    // An empty redirect matches nothing, so then only onCancel ends the flow. Once it has ended,
    // the handler is empty and requests simply load.
    if (m_handler && !m_redirectUrl.empty() && reachesRedirect(url, m_redirectUrl))
    {
        finish(plat::Value::string(url));
        return false;
    }
    m_pageUrl = url;
    m_loading = true;
    return true;
}

void TesselWebView::onCancel()
{
    m_loading = false;
    finish(plat::Value());
}

void TesselWebView::finish(const plat::Value& url)
{
    // Taken out before the call, so the handler may start a new showAuthView without its fresh
    // handler being wiped afterwards. A moved-from std::function has an unspecified state, hence
    // the explicit reset.
    Handler handler = std::move(m_handler);
    m_handler = nullptr;
    m_presented = false;
    if (handler)
        handler(url);
}
