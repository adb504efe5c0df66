#pragma once
// The web pages the front end opens, in one table so that an address is
// changed in one place: the support page of the support notice (the credits'
// pages join it here). Each is handed to url_open_ext whole.

namespace frontend {

enum class Link { Support };

struct LinkRow {
    Link link;
    const char* address;
};

inline constexpr LinkRow kLinks[] = {
    {Link::Support, "https://www.patreon.com/"},
};

inline const char* Link_Address(Link link)
{
    for (const LinkRow& row : kLinks)
        if (row.link == link) return row.address;
    return "";
}

}  // namespace frontend
