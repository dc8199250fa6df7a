-- A level frame written the way a LÖVE program draws one: the level's bodies in a
-- love.physics world stepped every frame, static scenery in sprite batches, the pictures of
-- bodies drawn at their bodies through the camera, gradients as meshes.
--
--   love bench/peer/love SCENE_DIR [FRAMES [SHOT.png]]
--
-- SCENE_DIR holds scene.lua and the textures written by peer_export_scene. The program draws
-- FRAMES frames (default 600), saving the last to SHOT.png when given, then quits.

local scene, world
local bodies = {}
local steps = {}
local camera
local frameLimit = 600
local framesDone = 0
local shotPath

local function loadImage(dir, t)
    local file = assert(io.open(dir .. "/" .. t.file, "rb"))
    local bytes = file:read("*a")
    file:close()
    local image = love.graphics.newImage(love.image.newImageData(t.w, t.h, "rgba8", bytes))
    image:setFilter(t.filter, t.filter)
    if t.wrap == "repeat" then image:setWrap("repeat", "repeat") end
    return image
end

local function makeBody(b, ptm)
    local body = love.physics.newBody(world, b.x * ptm, b.y * ptm, b.type)
    body:setAngle(b.angle)
    body:setLinearVelocity(b.vx * ptm, b.vy * ptm)
    body:setAngularVelocity(b.spin)
    body:setFixedRotation(b.fixedRotation)
    body:setBullet(b.bullet)
    body:setSleepingAllowed(b.sleepingAllowed)
    body:setGravityScale(b.gravityScale)
    body:setLinearDamping(b.linearDamping)
    body:setAngularDamping(b.angularDamping)
    local owner = { contacts = 0 }
    for _, f in ipairs(b.fixtures) do
        local shape
        local v = {}
        for i, value in ipairs(f.v or {}) do v[i] = value * ptm end
        if f.shape == "circle" then
            shape = love.physics.newCircleShape(f.cx * ptm, f.cy * ptm, f.radius * ptm)
        elseif f.shape == "polygon" then
            shape = love.physics.newPolygonShape(v)
        elseif f.shape == "edge" then
            shape = love.physics.newEdgeShape(v[1], v[2], v[3], v[4])
        elseif f.shape == "chain" then
            shape = love.physics.newChainShape(false, v)
        end
        if shape then
            local fixture = love.physics.newFixture(body, shape, f.density)
            fixture:setFriction(f.friction)
            fixture:setRestitution(f.restitution)
            fixture:setSensor(f.sensor)
            fixture:setFilterData(f.category, f.mask, f.group)
            fixture:setUserData(owner)
        end
    end
    body:setAwake(b.awake)
    body:setActive(b.enabled)
    return body
end

-- What a game keeps per contact: a count on each side, and the pre-solve vote.
local function beginContact(a, b)
    local ua, ub = a:getUserData(), b:getUserData()
    ua.contacts = ua.contacts + 1
    ub.contacts = ub.contacts + 1
end

local function endContact(a, b)
    local ua, ub = a:getUserData(), b:getUserData()
    ua.contacts = ua.contacts - 1
    ub.contacts = ub.contacts - 1
end

local function preSolve(a, b, contact)
    contact:setEnabled(a:getUserData() ~= nil and b:getUserData() ~= nil)
end

-- Consecutive quads that stay put and share a picture and blend become one sprite batch.
local function buildSteps(images)
    local run
    for _, d in ipairs(scene.draws) do
        local blend = d.add and "add" or "alpha"
        if d.mesh then
            local m = d.mesh
            local vertices = {}
            for k = 1, 4 do
                local c = d.colors[k]
                vertices[k] = { m[2 * k - 1], m[2 * k], 0, 0, c[1], c[2], c[3], c[4] }
            end
            steps[#steps + 1] = { mesh = love.graphics.newMesh(vertices, "fan", "static"), blend = blend }
            run = nil
        else
            local image = images[d.t]
            local quad = love.graphics.newQuad(d.q[1], d.q[2], d.q[3], d.q[4], image:getDimensions())
            if d.body then
                steps[#steps + 1] = { image = image, quad = quad, d = d, body = bodies[d.body], blend = blend }
                run = nil
            else
                if not run or run.t ~= d.t or run.blend ~= blend then
                    run = { t = d.t, blend = blend, items = {} }
                    steps[#steps + 1] = run
                end
                run.items[#run.items + 1] = { quad = quad, d = d }
            end
        end
    end
    for _, step in ipairs(steps) do
        if step.items then
            step.batch = love.graphics.newSpriteBatch(images[step.t], #step.items, "static")
            for _, item in ipairs(step.items) do
                local d = item.d
                step.batch:setColor(d.c[1], d.c[2], d.c[3], d.c[4])
                step.batch:add(item.quad, d.x, d.y, d.r, d.sx, d.sy, 0, 0, d.kx, 0)
            end
            step.items = nil
        end
    end
end

function love.load(args)
    local dir = args[1] or error("usage: love bench/peer/love SCENE_DIR [FRAMES [SHOT.png]]")
    frameLimit = tonumber(args[2] or "") or frameLimit
    shotPath = args[3]
    scene = dofile(dir .. "/scene.lua")
    local ptm = scene.ptm
    love.physics.setMeter(ptm)
    world = love.physics.newWorld(scene.gravity[1] * ptm, scene.gravity[2] * ptm, true)
    world:setCallbacks(beginContact, endContact, preSolve)
    for i, b in ipairs(scene.bodies) do bodies[i] = makeBody(b, ptm) end
    local images = {}
    for i, t in ipairs(scene.textures) do images[i] = loadImage(dir, t) end
    local c = scene.camera
    camera = love.math.newTransform(c.x, c.y, c.r, c.sx, c.sy, 0, 0, c.kx, 0)
    buildSteps(images)
    print(("peer: %s %s %s (%s)"):format(love.graphics.getRendererInfo()))
end

function love.update()
    -- The game steps its world by the frame time at 60 Hz; a fixed step keeps the work equal.
    world:update(1 / 60, 8, 1)
    framesDone = framesDone + 1
    if framesDone == frameLimit and shotPath then
        love.graphics.captureScreenshot(function(data)
            local file = assert(io.open(shotPath, "wb"))
            file:write(data:encode("png"):getString())
            file:close()
        end)
    end
    if framesDone > frameLimit then love.event.quit() end
end

function love.draw()
    local g = love.graphics
    local blend
    for _, step in ipairs(steps) do
        if step.blend ~= blend then
            blend = step.blend
            g.setBlendMode(blend)
        end
        if step.body then
            local d, body = step.d, step.body
            g.push()
            g.applyTransform(camera)
            g.translate(body:getX(), body:getY())
            g.rotate(body:getAngle())
            g.setColor(d.c[1], d.c[2], d.c[3], d.c[4])
            g.draw(step.image, step.quad, d.x, d.y, d.r, d.sx, d.sy, 0, 0, d.kx, 0)
            g.pop()
        else
            g.setColor(1, 1, 1, 1)
            g.draw(step.mesh or step.batch)
        end
    end
end
