#include "tools/gen/Art.h"

int generateArt(const std::string& outRoot)
{
    return outRoot.empty() ? 1 : 0;
}

int writeContactSheet(const std::string& outRoot, const std::string& band, const std::string& outPng)
{
    return (outRoot.empty() || band.empty() || outPng.empty()) ? 1 : 0;
}

bool artPictureSize(const std::string& name, double& wPts, double& hPts)
{
    wPts = hPts = 0;
    return !name.empty() && false;
}
