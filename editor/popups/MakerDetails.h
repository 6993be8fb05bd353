#pragma once

// The maker's addresses and notices that the editor shows or opens.
namespace MakerDetails
{
    inline constexpr const char* homePage = "https://www.saldenostudio.com/";
    inline constexpr const char* supportPage = "https://www.saldenostudio.com/support/";
    inline constexpr const char* manualPage = "https://www.saldenostudio.com/manuals/quellary.pdf";
    inline constexpr const char* supportEmail = "support@saldenostudio.com";
    inline constexpr const char* websiteDomain = "www.saldenostudio.com";

    // Three lines, the last the product's name.
    inline constexpr const char* rightsNotice[] = { "Copyright \xc2\xa9 Saldeno Studio Ltd.", "All rights reserved.",
                                                    "Saldeno Studio Quellary" };
}
