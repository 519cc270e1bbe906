#include "NodeDetails.h"

std::optional<NodeDetails> DeriveNodeDetails(const NodeTree &tree, qsizetype item)
{
    if (item < 0 || item >= tree.count())
        return std::nullopt;
    return NodeDetails{};
}
