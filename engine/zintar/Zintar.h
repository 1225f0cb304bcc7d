#pragma once

/// @file
/// The whole public interface of the Zintar engine in one include:
/// `#include <zintar/Zintar.h>`. Each header can also be included on its own,
/// for example `#include <zintar/world/WorldManager.h>`.

#include <zintar/BuildOptions.h>
#include <zintar/Version.h>

#include <zintar/core/Box.h>
#include <zintar/core/Clock.h>
#include <zintar/core/Config.h>
#include <zintar/core/Event.h>
#include <zintar/core/EventCollision.h>
#include <zintar/core/EventOut.h>
#include <zintar/core/EventStep.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/Geometry.h>
#include <zintar/core/LogManager.h>
#include <zintar/core/Manager.h>
#include <zintar/core/Match.h>
#include <zintar/core/Platform.h>
#include <zintar/core/Vector.h>

#include <zintar/world/ObjectList.h>
#include <zintar/world/ObjectListIterator.h>
#include <zintar/world/SceneGraph.h>
#include <zintar/world/WorldManager.h>

#include <zintar/objects/Animation.h>
#include <zintar/objects/EventPath.h>
#include <zintar/objects/EventView.h>
#include <zintar/objects/Object.h>
#include <zintar/objects/Path.h>
#include <zintar/objects/PathFind.h>
#include <zintar/objects/PathManager.h>
#include <zintar/objects/ViewObject.h>

#include <zintar/display/Color.h>
#include <zintar/display/DisplayManager.h>
#include <zintar/display/EventKeyboard.h>
#include <zintar/display/EventMouse.h>
#include <zintar/display/InputManager.h>
#include <zintar/display/Renderer.h>
#include <zintar/display/Shape.h>

#include <zintar/resources/Frame.h>
#include <zintar/resources/Music.h>
#include <zintar/resources/ResourceManager.h>
#include <zintar/resources/Sound.h>
#include <zintar/resources/Sprite.h>
#include <zintar/resources/SpriteWriter.h>
#include <zintar/resources/XpFile.h>

#include <zintar/network/EventNetwork.h>
#include <zintar/network/NetworkManager.h>

#include <zintar/effects/Firework.h>
#include <zintar/effects/Particle.h>
#include <zintar/effects/Pause.h>
#include <zintar/effects/Splash.h>
#include <zintar/effects/SplashZintar.h>

#include <zintar/grid/AStar.h>
#include <zintar/grid/DijkstraMap.h>
#include <zintar/grid/Fov.h>
#include <zintar/grid/Grid.h>
#include <zintar/grid/GridPoint.h>
#include <zintar/grid/Line.h>
#include <zintar/grid/MapGenerator.h>
#include <zintar/grid/Noise.h>
#include <zintar/grid/Random.h>

/// @namespace zn
/// The Zintar engine: managers, game objects, events, sprites, sounds and the network.
