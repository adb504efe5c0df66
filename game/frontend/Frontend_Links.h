#pragma once
// The web pages the front end opens, in one table so that an address is
// changed in one place: the support page of the support notice and the
// credits' four link buttons, in the buttons' order from the bottom. Each is
// handed to url_open_ext whole.

namespace frontend {

enum class Link { Support, Channel, SocialFirst, SocialSecond, Server };

struct LinkRow {
    Link link;
    const char* address;
};

inline constexpr LinkRow kLinks[] = {
    {Link::Support, "https://www.patreon.com/"},
    {Link::Channel, "https://www.youtube.com/@tazzlewick"},
    {Link::SocialFirst, "https://twitter.com/tazzlewick"},
    {Link::SocialSecond, "https://www.instagram.com/tazzlewick/"},
    {Link::Server, "https://glimmo-levels.000webhostapp.com/"},
};

inline const char* Link_Address(Link link)
{
    for (const LinkRow& row : kLinks)
        if (row.link == link) return row.address;
    return "";
}

}  // namespace frontend
