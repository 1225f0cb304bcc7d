# The engine's sources, one line each. A new class adds its .cpp here (its header is
# installed with the others under include/zintar/ without being listed); configuring
# stops with an error naming any engine source missing from this list.
set(ZN_ENGINE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/app/EngineAssembly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Config.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/EventCollision.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/EventOut.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/EventRoutes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/EventStep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/GameManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/KeyValue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/LineCollector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/LogManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Match.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Platform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Recording.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Vector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/BrowserInputSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/BrowserRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/Cell.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/Color.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/DisplayFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/DisplayManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/DomInputState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/EventKeyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/EventMouse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/FrameDamage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/GlyphBatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/InputManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/KeyChord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/KeyDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/MemoryRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/Renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/Shape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/SystemFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/TerminalInputSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/TerminalKeyState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/TerminalRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/TerminalScreen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/TerminalSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/WindowInputSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/WindowPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/WindowRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects/Firework.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects/Particle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects/Pause.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects/Splash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects/SplashPart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/effects/SplashZintar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid/AStar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid/DijkstraMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid/Fov.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid/Line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid/MapGenerator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid/Noise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid/Random.cpp
  ${CMAKE_CURRENT_LIST_DIR}/network/EventNetwork.cpp
  ${CMAKE_CURRENT_LIST_DIR}/network/NetworkConnect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/network/NetworkManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects/Animation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects/EventPath.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects/EventView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects/InterestNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects/Object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects/ObjectSerialization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects/Path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects/PathFind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects/PathManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/objects/ViewObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/AudioDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/AudioFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/Frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/Music.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/ResourceManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/Sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/Sprite.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/SpriteReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/SpriteWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/XpFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/ObjectList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/ObjectListIterator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/SceneGraph.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/SpatialIndex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/WalkBuffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/WorldManager.cpp
)

# The sources that need SFML, X11 or fontconfig: left out when ZN_WITH_SFML is OFF,
# together with the headers of the same names.
set(ZN_ENGINE_WINDOW_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/display/GlyphBatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/SystemFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/WindowInputSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/WindowPictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/WindowRenderer.cpp)

# The sources for a web page (the canvas and the page's input): only in a build with
# emscripten, together with the headers of the same names.
set(ZN_ENGINE_BROWSER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/display/BrowserInputSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/display/BrowserRenderer.cpp)
set(ZN_ENGINE_BROWSER_HEADERS BrowserInputSource.h BrowserRenderer.h)
