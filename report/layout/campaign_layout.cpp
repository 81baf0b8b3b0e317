// The campaign map's layout: the five phases in turn.
#include "report/campaign_layout.h"

namespace tarvik {

TMapLayout LayOutCampaignMap(const TCampaignMap& map, const TMeasureText& measure, const TLayoutMetrics& metrics)
{
    TMapLayout layout;
    TLayeredMap graph = LayerCampaignMap(map, measure, metrics, layout);
    OrderColumns(graph);
    PlaceNodes(graph, metrics, layout);
    RouteArrows(graph, layout);
    PlaceLabels(graph, metrics, layout);
    PlaceLegend(measure, metrics, layout);
    return layout;
}

}  // namespace tarvik
